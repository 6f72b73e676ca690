#include "game/localization/system_language.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace hc::test {
namespace {

using game::LanguageOfLocale;
using MyLanguage = game::LocalizationManager::MyLanguage;

struct LocaleCase {
    std::string locale;
    MyLanguage expected;
};

void PrintTo(const LocaleCase& testCase, std::ostream* out) { *out << '"' << testCase.locale << '"'; }

class LanguageOfLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageOfLocaleTest, MapsTheLocaleToItsLanguage) {
    EXPECT_EQ(LanguageOfLocale(GetParam().locale), GetParam().expected) << GetParam().locale;
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageOfLocaleTest,
                         ::testing::ValuesIn(std::vector<LocaleCase>{
                             {"zh_CN.UTF-8", MyLanguage::简体中文},
                             {"zh_CN", MyLanguage::简体中文},
                             {"zh", MyLanguage::简体中文},
                             {"zh_TW.UTF-8", MyLanguage::简体中文},
                             {"zh-Hans", MyLanguage::简体中文},
                             {"ZH_cn.gb18030", MyLanguage::简体中文},
                             {"zh_CN.UTF-8@pinyin", MyLanguage::简体中文},
                             {"Chinese (Simplified)_China.936", MyLanguage::简体中文},
                             {"en_US.UTF-8", MyLanguage::English},
                             {"en_GB", MyLanguage::English},
                             {"de_DE.UTF-8", MyLanguage::English},
                             {"ja_JP.UTF-8", MyLanguage::English},
                             {"C", MyLanguage::English},
                             {"C.UTF-8", MyLanguage::English},
                             {"POSIX", MyLanguage::English},
                             {"", MyLanguage::English},
                             {"zhx_XX", MyLanguage::English}, // a different language code that starts with zh
                         }));

struct EnvironmentCase {
    std::map<std::string, std::string> variables;
    MyLanguage expected;
};

void PrintTo(const EnvironmentCase& testCase, std::ostream* out) {
    for (const auto& [name, value] : testCase.variables)
        *out << name << "=\"" << value << "\" ";
}

class DetectSystemLanguageTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(DetectSystemLanguageTest, FollowsTheVariableWithTheHighestPrecedence) {
    const auto& variables = GetParam().variables;
    const auto reader = [&](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(game::DetectSystemLanguage(reader), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DetectSystemLanguageTest,
    ::testing::ValuesIn(std::vector<EnvironmentCase>{
        {{}, MyLanguage::English},
        {{{"LANG", "zh_CN.UTF-8"}}, MyLanguage::简体中文},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, MyLanguage::English},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, MyLanguage::简体中文},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}, {"LC_ALL", "C"}}, MyLanguage::English},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}}, MyLanguage::简体中文},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", ""}}, MyLanguage::简体中文}, // an empty variable is not set
    }));

} // namespace
} // namespace hc::test
