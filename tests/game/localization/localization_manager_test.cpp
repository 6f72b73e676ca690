#include "engine/core/engine_fixture.h"
#include "game/localization/localization_manager.h"

#include <stdexcept>

namespace hc::test {
namespace {

using game::LocalizationManager;
using MyLanguage = LocalizationManager::MyLanguage;

class LocalizationManagerTest : public EngineFixture {
protected:
    LocalizationManagerTest() {
        SceneObject& object = mEngine->CreateObject("Localization");
        Engine::ConstructionScope scope(*mEngine);
        mManager = &object.AddComponent<LocalizationManager>();
        mManager->KeyLocal = {"play", "quit", "play"};
        mManager->ENLocal = {"Play", "Quit", "Play again"};
        mManager->CNLocal = {"开始游戏", "退出", "再玩一次"};
        mManager->currentLanguage = MyLanguage::简体中文;
    }

    LocalizationManager* mManager = nullptr;
};

TEST_F(LocalizationManagerTest, EmptyKeyGivesEmptyTextWithoutLogging) {
    LogCapture capture;
    EXPECT_EQ(mManager->GetLocal(""), "");
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

TEST_F(LocalizationManagerTest, MissingKeyGivesTheKeyAndLogsItsAbsence) {
    LogCapture capture;
    EXPECT_EQ(mManager->GetLocal("Play"), "Play"); // keys are case-sensitive
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "当前的KEY:Play,不存在"));
}

TEST_F(LocalizationManagerTest, SetLanguageSwitchesTextsAndRunsEveryListenerOnce) {
    EXPECT_EQ(mManager->GetLocal("quit"), "退出");
    int first = 0;
    int second = 0;
    mManager->onLanguageChange.Add([&] { ++first; });
    mManager->onLanguageChange.Add([&] { ++second; });

    mManager->SetLanguage(1);

    EXPECT_EQ(mManager->currentLanguage, MyLanguage::English);
    EXPECT_EQ(mManager->GetLocal("quit"), "Quit");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    mManager->SetLanguage(1); // announced again even though nothing changed
    EXPECT_EQ(first, 2);
}

TEST_F(LocalizationManagerTest, FirstOfTwoEntriesWithTheSameKeyWins) {
    EXPECT_EQ(mManager->GetLocal("play"), "开始游戏");
}

TEST_F(LocalizationManagerTest, UnknownLanguageGivesTheKeyWithoutLogging) {
    mManager->SetLanguage(7);
    LogCapture capture;
    EXPECT_EQ(mManager->GetLocal("quit"), "quit");
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    EXPECT_EQ(LocalizationManager::LanguageName(mManager->currentLanguage), "7");
}

TEST_F(LocalizationManagerTest, TextListShorterThanTheKeysFailsOutOfRange) {
    mManager->CNLocal.resize(1);
    EXPECT_EQ(mManager->GetLocal("play"), "开始游戏");
    EXPECT_THROW(mManager->GetLocal("quit"), std::out_of_range);
}

TEST_F(LocalizationManagerTest, AddKeyAppendsANewKeyAndLogsIt) {
    LogCapture capture;
    mManager->tempKey = "more";
    mManager->tempEN = "More";
    mManager->tempCN = "更多";
    mManager->AddKey();

    ASSERT_EQ(mManager->KeyLocal.size(), 4u);
    EXPECT_EQ(mManager->GetLocal("more"), "更多");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "添加：more,More,更多"));
}

TEST_F(LocalizationManagerTest, AddKeyUpdatesTheFirstEntryOfAnExistingKeyInPlace) {
    LogCapture capture;
    mManager->tempKey = "play";
    mManager->tempEN = "Start";
    mManager->tempCN = "开始";
    mManager->AddKey();

    EXPECT_EQ(mManager->KeyLocal.size(), 3u);
    EXPECT_EQ(mManager->ENLocal[0], "Start");
    EXPECT_EQ(mManager->CNLocal[0], "开始");
    EXPECT_EQ(mManager->ENLocal[2], "Play again"); // the later duplicate is untouched
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "添加：play,Start,开始"));
}

TEST_F(LocalizationManagerTest, LanguageNamesAreTheChoiceTexts) {
    EXPECT_EQ(LocalizationManager::LanguageName(MyLanguage::简体中文), "简体中文");
    EXPECT_EQ(LocalizationManager::LanguageName(MyLanguage::English), "English");
}

} // namespace
} // namespace hc::test
