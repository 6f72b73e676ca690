#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace hc {

/// A parsed JSON document.
using Json = nlohmann::json;

/// Deepest nesting of arrays and objects ParseJson accepts.
inline constexpr int kMaxJsonDepth = 64;

/// A value read from JSON, or the reason it could not be read.
template <class T = Json> struct JsonResult {
    /// The value; empty on failure.
    std::optional<T> mValue{};
    /// What was wrong, empty on success.
    std::string mError{};
    /// True when a value was read.
    bool IsOk() const { return mValue.has_value(); }
};

/// Parses JSON text; malformed text, or arrays and objects nested deeper than kMaxJsonDepth, give an error
/// text instead of a value. Never throws.
JsonResult<Json> ParseJson(std::string_view text);

/// Reads a plain record (a type with nlohmann's from_json, e.g. declared with
/// NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT) from a parsed value; a missing or mistyped field gives
/// an error text. Never throws.
template <class T> JsonResult<T> ReadJsonRecord(const Json& json) {
    try {
        return {json.get<T>(), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, e.what()};
    }
}

/// Parses text and reads a plain record from it. Never throws.
template <class T> JsonResult<T> ParseJsonRecord(std::string_view text) {
    JsonResult<Json> parsed = ParseJson(text);
    if (!parsed.mValue)
        return {std::nullopt, std::move(parsed.mError)};
    return ReadJsonRecord<T>(*parsed.mValue);
}

/// Writes a plain record (a type with nlohmann's to_json) as JSON text, compact when indent is negative.
/// Text that is not valid UTF-8 is written with replacement characters instead of failing.
template <class T> std::string WriteJsonRecord(const T& record, int indent = -1) {
    return Json(record).dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace hc
