#include "engine/resources/json.h"

namespace hc {
namespace {

/// Finds the deepest nesting before anything is built, so a hostile document of a million brackets costs
/// one pass over its bytes. Brackets inside strings do not count; a malformed document may be measured
/// wrongly here, but the parser refuses it anyway.
bool CheckDepth(std::string_view text, std::string& error) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                        std::to_string(at);
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

JsonResult<Json> ParseJson(std::string_view text) {
    JsonResult<Json> result;
    if (!CheckDepth(text, result.mError))
        return result;
    try {
        result.mValue = Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        result.mError = e.what();
    }
    return result;
}

} // namespace hc
