#pragma once

#include "game/localization/localization_manager.h"

#include <functional>
#include <string>
#include <string_view>

namespace hc::game {

/// Reads one environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;

/// The language a locale name stands for: 简体中文 for any Chinese locale ("zh", "zh_CN.UTF-8", "zh-Hans",
/// "zh_TW", "Chinese (Simplified)_China.936"), English for everything else, the "C" and "POSIX" locales and
/// the empty name included. Chinese readers of the traditional script still read the simplified texts more
/// easily than the English ones, so every Chinese locale counts.
LocalizationManager::MyLanguage LanguageOfLocale(std::string_view locale);

/// The locale the system shows messages in: the first set and non-empty one of LC_ALL, LC_MESSAGES and LANG,
/// in the order the C library gives them precedence; empty when none is set.
std::string SystemMessageLocale(const EnvironmentReader& getenv);

/// The starting language for this system: LanguageOfLocale of SystemMessageLocale, from the process
/// environment unless a reader is given. Scene set-ups give it to LocalizationManager::currentLanguage.
LocalizationManager::MyLanguage DetectSystemLanguage(const EnvironmentReader& getenv = {});

} // namespace hc::game
