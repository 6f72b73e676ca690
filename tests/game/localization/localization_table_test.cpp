#include "engine/core/engine_fixture.h"
#include "engine/resources/resources.h"
#include "game/localization/localization_keys.h"
#include "game/localization/localization_manager.h"
#include "game/localization/localization_table.h"

#include <fstream>
#include <set>
#include <string>

namespace hc::test {
namespace {

using game::LocalizationManager;

TEST(ParseLocalizationTable, ReadsRowsInFileOrderAndIgnoresFurtherMembers) {
    std::string error;
    const auto rows = game::ParseLocalizationTable(
        R"({"entries":[{"key":"a","en":"A\\nB","cn":"甲","note":"x"},{"key":"a","en":"A2","cn":"乙"}],"v":1})", error);
    ASSERT_TRUE(rows) << error;
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].en, "A\\nB"); // the two characters stay as they are; labels turn them into a break
    EXPECT_EQ((*rows)[1].cn, "乙");
}

struct MalformedCase {
    const char* name;
    std::string text;
};

void PrintTo(const MalformedCase& testCase, std::ostream* out) { *out << testCase.name; }

class MalformedLocalizationTable : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedLocalizationTable, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(game::ParseLocalizationTable(GetParam().text, error));
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedLocalizationTable,
                         ::testing::ValuesIn(std::vector<MalformedCase>{
                             {"NotJson", "{\"entries\": ["},
                             {"NotAnObject", "[]"},
                             {"NoEntries", "{}"},
                             {"EntriesNotAList", R"({"entries":{"key":"a","en":"A","cn":"甲"}})"},
                             {"RowWithoutChinese", R"({"entries":[{"key":"a","en":"A"}]})"},
                             {"TextOfWrongType", R"({"entries":[{"key":"a","en":1,"cn":"甲"}]})"},
                             {"EmptyKey", R"({"entries":[{"key":"","en":"A","cn":"甲"}]})"},
                             {"TooDeep", "{\"entries\":" + std::string(200, '[') + std::string(200, ']') + "}"},
                         }),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class LoadLocalizationTableTest : public EngineFixture {
protected:
    LoadLocalizationTableTest() : mResources(mData.mPath) {
        std::filesystem::create_directories(mData.mPath / "Localization");
        SceneObject& object = mEngine->CreateObject("Localization");
        Engine::ConstructionScope scope(*mEngine);
        mManager = &object.AddComponent<LocalizationManager>();
        mManager->KeyLocal = {"kept"};
        mManager->ENLocal = {"Kept"};
        mManager->CNLocal = {"保留"};
    }

    void Write(const std::string& text) {
        std::ofstream(mData.mPath / "Localization" / "Table.json", std::ios::binary) << text;
    }

    Resources mResources;
    LocalizationManager* mManager = nullptr;
};

TEST_F(LoadLocalizationTableTest, AppendsTheRowsAfterTheConfiguredOnes) {
    Write(R"({"entries":[{"key":"play","en":"Play","cn":"开始游戏"}]})");
    ASSERT_TRUE(game::LoadLocalizationTable(mResources, "Localization/Table", *mManager));
    EXPECT_EQ(mManager->KeyLocal, (std::vector<std::string>{"kept", "play"}));
    mManager->currentLanguage = LocalizationManager::MyLanguage::English;
    EXPECT_EQ(mManager->GetLocal("play"), "Play");
}

TEST_F(LoadLocalizationTableTest, MissingOrMalformedFileLogsOneErrorAndChangesNothing) {
    for (const char* text : {"", R"({"entries":[{"key":"play","en":"Play"}]})"}) {
        LogCapture capture;
        if (*text)
            Write(text);
        EXPECT_FALSE(game::LoadLocalizationTable(mResources, "Localization/Table", *mManager));
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << text;
        EXPECT_EQ(mManager->KeyLocal.size(), 1u);
        EXPECT_EQ(mManager->ENLocal.size(), 1u);
        EXPECT_EQ(mManager->CNLocal.size(), 1u);
    }
}

TEST_F(LoadLocalizationTableTest, RepeatedKeyIsKeptButWarnedAbout) {
    LogCapture capture;
    Write(R"({"entries":[{"key":"kept","en":"Again","cn":"再次"}]})");
    ASSERT_TRUE(game::LoadLocalizationTable(mResources, "Localization/Table", *mManager));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'kept'"));
    EXPECT_EQ(mManager->GetLocal("kept"), "Kept"); // the first row still wins
}

TEST_F(LoadLocalizationTableTest, ManagerWithListsOfDifferentLengthsIsLeftAlone) {
    mManager->CNLocal.clear();
    Write(R"({"entries":[{"key":"play","en":"Play","cn":"开始游戏"}]})");
    LogCapture capture;
    EXPECT_FALSE(game::LoadLocalizationTable(mResources, "Localization/Table", *mManager));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_EQ(mManager->KeyLocal.size(), 1u);
}

TEST_F(LoadLocalizationTableTest, ShippedTableHasBothTextsOfEveryKeyTheScenesUse) {
    LogCapture capture;
    const Resources shipped;
    ASSERT_TRUE(game::LoadLocalizationTable(shipped, game::kLocalizationTablePath, *mManager));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u); // no key given twice

    std::set<std::string> required;
    for (std::string_view key : game::LocalizationKeys::kSceneKeys)
        required.emplace(key);
    for (std::string_view key : game::LocalizationKeys::kMissionDescriptions)
        required.emplace(key);
    for (const std::string& key : required) {
        for (int language : {0, 1}) {
            mManager->SetLanguage(language);
            const std::string text = mManager->GetLocal(key);
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_NE(text, key) << key << " in language " << language;
        }
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

} // namespace
} // namespace hc::test
