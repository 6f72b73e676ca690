#include "game/localization/system_language.h"

#include <cctype>
#include <cstdlib>

namespace hc::game {

namespace {

std::string ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

LocalizationManager::MyLanguage LanguageOfLocale(std::string_view locale) {
    // The language is the part before the territory, codeset and modifier: "zh" of "zh_CN.UTF-8@pinyin".
    const std::string language = ToLower(locale.substr(0, locale.find_first_of("_-.@ ")));
    if (language == "zh" || language == "chinese")
        return LocalizationManager::MyLanguage::简体中文;
    return LocalizationManager::MyLanguage::English;
}

std::string SystemMessageLocale(const EnvironmentReader& getenv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv ? getenv(name) : nullptr;
        if (value && *value)
            return value;
    }
    return {};
}

LocalizationManager::MyLanguage DetectSystemLanguage(const EnvironmentReader& getenv) {
    if (getenv)
        return LanguageOfLocale(SystemMessageLocale(getenv));
    return LanguageOfLocale(SystemMessageLocale([](const char* name) -> const char* { return std::getenv(name); }));
}

} // namespace hc::game
