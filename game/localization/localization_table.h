#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hc {
class Resources;
}

namespace hc::game {

class LocalizationManager;

/// Resource path of the game's localization table (assets/Localization/LocalizationTable.json).
inline constexpr std::string_view kLocalizationTablePath = "Localization/LocalizationTable";

/// One row of a localization table file.
struct LocalizationEntry {
    std::string key; ///< the lookup key, not empty
    std::string en;  ///< English text
    std::string cn;  ///< Simplified Chinese text
};

/// Reads the rows of a localization table file: a JSON object {"entries": [{"key", "en", "cn"}, ...]} whose
/// rows carry three texts each (further members are ignored). Rows keep their order, so a key given twice
/// resolves to its first row. None, with the reason in error, when the text is not such a document: not
/// JSON, nested beyond the JSON depth limit, a row without one of its texts or with an empty key.
std::optional<std::vector<LocalizationEntry>> ParseLocalizationTable(std::string_view text, std::string& error);

/// Scene set-up helper: appends the rows of the table file at path to the manager's three lists. A missing
/// or malformed file writes one error line and leaves the manager unchanged; a key given more than once
/// writes a warning naming it. True when the rows were added.
bool LoadLocalizationTable(const Resources& resources, std::string_view path, LocalizationManager& manager);

} // namespace hc::game
