#include "ads_fixture.h"
#include "engine/resources/resources.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "game/ads/handler_android_info.h"
#include "game/ads/info_link.h"
#include "game/ads/show_info.h"
#include "game/ads/time_utillities.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace hc::test {
namespace {

using game::ShowInfo;
using MyNamespace::AndroidParmInfo;
using MyNamespace::HandlerAndroidInfo;

/// A menu with the six optional entries, all shown to begin with.
class HandlerAndroidInfoTest : public AdsFixture {
protected:
    HandlerAndroidInfoTest() {
        mMenu = &mEngine->CreateObject("Menu");
        for (const char* name : {"Email", "More", "Yscl", "Logout", "ThirdParty", "Exit"})
            mButtons.push_back(&mEngine->CreateObject(name, mMenu));
        mLabel = &mEngine->CreateObject("Text", mButtons[0]).AddComponent<TextLabel>();
    }

    HandlerAndroidInfo& AddHandler() {
        Engine::ConstructionScope scope(*mEngine);
        HandlerAndroidInfo& handler = mMenu->AddComponent<HandlerAndroidInfo>();
        handler.Email = mButtons[0];
        handler.MoreGameBtn = mButtons[1];
        handler.YsclBtn = mButtons[2];
        handler.ShowLogoutBtn = mButtons[3];
        handler.ShowThirdPartyInfoBtn = mButtons[4];
        handler.showExitBtn = mButtons[5];
        return handler;
    }

    /// Which entries are shown, in the order Email, More, Yscl, Logout, ThirdParty, Exit.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (SceneObject* button : mButtons)
            shown.push_back(button->IsActiveSelf());
        return shown;
    }

    SceneObject* mMenu = nullptr;
    std::vector<SceneObject*> mButtons;
    TextLabel* mLabel = nullptr;
};

TEST_F(HandlerAndroidInfoTest, EnablingShowsTheLastStateAndAsksTheHost) {
    HandlerAndroidInfo::moreGames = true;
    AddHandler();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(Calls(), std::vector<std::string>{"ScriptsCallChannel"});
}

struct ChannelStringCase {
    const char* mName;
    std::string mInfo;
    std::vector<bool> mShown;
    std::string mLabel; // text of the e-mail label when shown
};

class ChannelString : public HandlerAndroidInfoTest, public ::testing::WithParamInterface<ChannelStringCase> {};

TEST_P(ChannelString, ShowsTheEntriesItSwitchesOn) {
    HandlerAndroidInfo& handler = AddHandler();
    Send("Menu", "CallChannel", GetParam().mInfo);
    EXPECT_EQ(Shown(), GetParam().mShown);
    if (handler.Email->IsActiveSelf()) {
        EXPECT_EQ(mLabel->GetText(), GetParam().mLabel);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HandlerAndroidInfo, ChannelString,
    ::testing::ValuesIn(std::vector<ChannelStringCase>{
        {"Empty", "", {false, false, false, false, false, false}, ""},
        {"BlankAddress", "   \\false", {false, false, false, false, false, false}, ""},
        {"AddressWithoutShowMail",
         " a@b.c\\false\\false\\false",
         {true, false, false, false, false, false},
         "客服邮箱: a@b.c"},
        {"NineFields", "\\true\\false\\true\\true\\true\\true\\true\\true", {false, true, false, true, true, true}, ""},
        {"AnyCaseAndBlanks",
         "m\\TRUE\\ True \\false\\false\\false\\tRuE",
         {true, true, true, true, false, false},
         "客服邮箱:m"},
    }),
    [](const auto& caseInfo) { return std::string(caseInfo.param.mName); });

TEST_F(HandlerAndroidInfoTest, LogsTheParsedFieldsWithHiddenForNoAddress) {
    HandlerAndroidInfo& handler = AddHandler();
    LogCapture log;
    handler.CallChannel("\\true\\false\\true\\false\\true\\false\\true");
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "CallChannel:\r\nmail:隐藏\r\nmoreGames:True\r\nysclBtn:False\r\nshowMail:True\r\n"
                             "showAdIcon:False\r\nshowExit:True\r\nshowLogout:False\r\nshowThirdPartyInfo:True"));
}

TEST_F(HandlerAndroidInfoTest, ASwitchThatIsNotABooleanChangesNothing) {
    HandlerAndroidInfo& handler = AddHandler();
    handler.CallChannel("a@b.c\\true\\true");
    const std::vector<bool> before = Shown();
    LogCapture log;
    Send("Menu", "CallChannel", "x@y.z\\false\\yes");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(HandlerAndroidInfo::mail, "a@b.c");
    EXPECT_TRUE(HandlerAndroidInfo::moreGames);
    EXPECT_EQ(Shown(), before);
}

TEST_F(HandlerAndroidInfoTest, EveryActiveInstanceFollowsAChannelString) {
    HandlerAndroidInfo& first = AddHandler();
    SceneObject& otherMore = mEngine->CreateObject("OtherMore");
    mEngine->CreateObject("OtherMenu").AddComponent<HandlerAndroidInfo>().MoreGameBtn = &otherMore;
    first.CallChannel("\\true");
    EXPECT_TRUE(otherMore.IsActiveSelf());
    first.CallChannel("\\false");
    EXPECT_FALSE(otherMore.IsActiveSelf());
}

TEST_F(HandlerAndroidInfoTest, TestStringsSwitchEverythingButThePrivacyEntryOn) {
    HandlerAndroidInfo& handler = AddHandler();
    handler.Test1();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, true, true, true}));
    EXPECT_EQ(mLabel->GetText(), "客服邮箱:" + handler.DefaultMail);
    handler.Test2();
    EXPECT_FALSE(mButtons[0]->IsActiveSelf());
}

TEST(AndroidParmInfo, FieldsStayFalseAndTheAddressAbsentBeforeParsing) {
    AndroidParmInfo info;
    EXPECT_FALSE(info.mail);
    EXPECT_FALSE(info.showThirdPartyInfo);
    AndroidParmInfo parsed("m\\true");
    EXPECT_EQ(parsed.mail, "m");
    EXPECT_TRUE(parsed.moreGames);
    EXPECT_FALSE(parsed.ysclBtn);
    EXPECT_THROW(AndroidParmInfo("m\\1"), std::invalid_argument);
}

/// A viewer panel with a scroll view holding the body label, in a scene with the given build index.
class ShowInfoTest : public AdsFixture {
protected:
    ShowInfo& AddViewer() {
        SceneObject& root = mEngine->CreateObject("InfoViewer");
        mPanel = &mEngine->CreateObject("Panel", &root);
        SceneObject& scroll = mEngine->CreateObject("Scroll", mPanel);
        mScroll = &scroll.AddComponent<ScrollView>();
        mBody = &mEngine->CreateObject("Body", &mEngine->CreateObject("Content", &scroll)).AddComponent<TextLabel>();
        mTitle = &mEngine->CreateObject("Title", mPanel).AddComponent<TextLabel>();
        Engine::ConstructionScope scope(*mEngine);
        ShowInfo& viewer = root.AddComponent<ShowInfo>();
        viewer.BaseGameObject = mPanel;
        viewer._Scroll = mScroll;
        viewer.title = mTitle;
        return viewer;
    }

    int CountDownAds() const { return static_cast<int>(std::count(Calls().begin(), Calls().end(), "ADCountDown")); }

    SceneObject* mPanel = nullptr;
    ScrollView* mScroll = nullptr;
    TextLabel* mBody = nullptr;
    TextLabel* mTitle = nullptr;
};

TEST_F(ShowInfoTest, StartFindsTheBodyAndHidesThePanel) {
    ShowInfo& viewer = AddViewer();
    EXPECT_EQ(viewer._text.Get(), mBody);
    EXPECT_FALSE(mPanel->IsActiveSelf());
}

TEST_F(ShowInfoTest, APageShowsItsResourceScrolledToTheTop) {
    ShowInfo& viewer = AddViewer();
    mScroll->SetNormalizedPosition({0.5f, 0.2f});
    viewer.SetInfoAndSetActive("权限清单", true);
    EXPECT_EQ(mTitle->GetText(), "权限清单");
    EXPECT_EQ(mBody->GetText(), mEngine->GetService<Resources>()->LoadText("Text/Permissions"));
    EXPECT_EQ(mScroll->GetNormalizedPosition(), Vec2(0.0f, 1.0f));
    EXPECT_TRUE(mPanel->IsActiveSelf());

    viewer.SetInfoAndSetActive("其他", false); // unknown pages keep what is shown
    EXPECT_EQ(mTitle->GetText(), "权限清单");
    EXPECT_FALSE(mPanel->IsActiveSelf());
}

TEST_F(ShowInfoTest, LinksOpenTheirPageAndDoNothingWithoutAViewer) {
    game::InfoLink& link = mEngine->CreateObject("Link").AddComponent<game::InfoLink>();
    EXPECT_NO_THROW(link.OnclickLink("个人信息收集"));
    AddViewer();
    link.OnclickLink("第三方共享个人信息清单");
    EXPECT_EQ(mTitle->GetText(), "第三方共享个人信息清单");
    EXPECT_TRUE(mPanel->IsActiveSelf());
}

TEST_F(ShowInfoTest, TheCountdownNeverRunsInTheFirstScene) {
    LoadScene(0);
    AddViewer();
    Simulate(60.0);
    EXPECT_EQ(CountDownAds(), 0);
}

TEST_F(ShowInfoTest, TheCountdownAdComesEveryPeriodOutsideTheFirstScene) {
    LoadScene(0);
    AddViewer();
    Simulate(5.0);
    LoadScene(1); // the viewer survives the load
    Simulate(14.9);
    EXPECT_EQ(CountDownAds(), 0);
    Simulate(0.2);
    EXPECT_EQ(CountDownAds(), 1);
    Simulate(15.0);
    EXPECT_EQ(CountDownAds(), 2);
}

TEST_F(ShowInfoTest, ANewPeriodAppliesFromTheNextCountdown) {
    LoadScene(1);
    ShowInfo& viewer = AddViewer();
    Simulate(5.0); // 10 s left
    Send("InfoViewer", "SetCountDownAdCd", "30");
    Simulate(9.9);
    EXPECT_EQ(CountDownAds(), 0);
    Simulate(0.2);
    EXPECT_EQ(CountDownAds(), 1);
    Simulate(29.7);
    EXPECT_EQ(CountDownAds(), 1);
    Simulate(0.3);
    EXPECT_EQ(CountDownAds(), 2);
    EXPECT_FLOAT_EQ(viewer.countDownCd, 30.0f);
}

TEST_F(ShowInfoTest, APeriodThatIsNoNumberIsLoggedAndKept) {
    ShowInfo& viewer = AddViewer();
    for (const char* bad : {"soon", "", "12s", "-5", "nan", "inf"}) {
        LogCapture log;
        viewer.SetCountDownAdCd(bad);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << bad;
        EXPECT_FLOAT_EQ(viewer.countDownCd, 15.0f) << bad;
    }
    viewer.SetCountDownAdCd(" 2.5 ");
    EXPECT_FLOAT_EQ(viewer.countDownCd, 2.5f);
}

TEST(TimeUtillities, TimestampsCountWholeSecondsFromTheLocalEpoch) {
    using game::TimeUtillities;
    using namespace std::chrono_literals;
    const game::LocalTime epoch = TimeUtillities::LocalEpoch();
    EXPECT_EQ(TimeUtillities::GetTimeStamp(epoch + 1999ms), 1);
    EXPECT_EQ(TimeUtillities::GetTimeStamp(epoch - 1500ms), -1); // truncated toward zero
    EXPECT_EQ(TimeUtillities::GetTime(86400), epoch + 24h);
    EXPECT_EQ(TimeUtillities::GetTimeStamp(TimeUtillities::GetTime(1700000000)), 1700000000);
    EXPECT_GT(TimeUtillities::timestamp(), 1700000000);
}

} // namespace
} // namespace hc::test
