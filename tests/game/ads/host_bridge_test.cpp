#include "ads_fixture.h"
#include "engine/host/host_call_error.h"
#include "game/ads/advertising_system.h"
#include "game/ads/client_ide.h"
#include "game/ads/client_ide_message.h"
#include "game/ads/client_ide_system.h"

#include <functional>
#include <optional>

namespace hc::test {
namespace {

using game::AdvertisingSystem;
using game::ChannelObj;
using game::ClientIde;
using game::ClientIdeSystem;
using MyAd::Channel;
using MyAd::ClientIdeMessage;
using MyAd::Platform;

struct FireAndForgetCase {
    const char* mName;
    std::function<void()> mCall;
    const char* mHostCall;
    const char* mLogLine; // empty: the operation writes none
};

class FireAndForget : public AdsFixture, public ::testing::WithParamInterface<FireAndForgetCase> {};

TEST_P(FireAndForget, LogsItsLineAndCallsTheHostMethod) {
    LogCapture log;
    GetParam().mCall();
    EXPECT_EQ(Calls(), std::vector<std::string>{GetParam().mHostCall});
    if (*GetParam().mLogLine) {
        EXPECT_TRUE(log.Contains(LogLevel::Info, GetParam().mLogLine));
    } else {
        EXPECT_EQ(log.Records().size(), 0u);
    }
}

TEST_P(FireAndForget, ReturnsNormallyWithoutALogLineWhenTheHostLacksTheMethod) {
    mHost->mNoMethods = true;
    LogCapture log;
    EXPECT_NO_THROW(GetParam().mCall());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
    if (*GetParam().mLogLine) { // the operation's own line is still written first
        EXPECT_TRUE(log.Contains(LogLevel::Info, GetParam().mLogLine));
    }
}

INSTANTIATE_TEST_SUITE_P(
    AdvertisingSystem, FireAndForget,
    ::testing::ValuesIn(std::vector<FireAndForgetCase>{
        {"ADShowAward", [] { AdvertisingSystem::ADShowAward("GetCash30"); }, "ADShowAward(GetCash30)", ""},
        {"ADShowAwardEmpty", [] { AdvertisingSystem::ADShowAward(""); }, "ADShowAward()", ""},
        {"ADShowInterstitial", [] { AdvertisingSystem::ADShowInterstitial(); }, "ADShowInterstitial",
         "ADShowCpVideoAd"},
        {"ADShowNative", [] { AdvertisingSystem::ADShowNative(); }, "ADShowNative", "ADShowNative"},
        {"ADShowQuit", [] { AdvertisingSystem::ADShowQuit(); }, "ADShowQuit", ""},
        {"ShowPrivacy", [] { AdvertisingSystem::ShowPrivacy(); }, "ShowPrivacy", ""},
        {"CancelAccount", [] { AdvertisingSystem::CancelAccount(); }, "CancelAccount", "CancelAccount"},
        {"ADShowSceneNative", [] { AdvertisingSystem::ADShowSceneNative(); }, "ADShowSceneNative", "ADShowSceneNative"},
        {"ADCountDown", [] { AdvertisingSystem::ADCountDown(); }, "ADCountDown", "ADCountDown"},
        {"ADShowMoreExciting", [] { AdvertisingSystem::ADShowMoreExciting(); }, "ADShowMoreExciting",
         "ADShowMoreExciting"},
    }),
    [](const auto& caseInfo) { return std::string(caseInfo.param.mName); });

using ClientIdeSystemTest = AdsFixture;

TEST_F(ClientIdeSystemTest, ControlLetsAMissingOneTextMethodReachTheCaller) {
    mHost->mMissing = {"ADShowNative(text)"};
    EXPECT_THROW(ClientIdeSystem::Control(ClientIde::Native, "102"), HostCallError);
    AdvertisingSystem::ADShowNative(); // the form without argument still exists
    EXPECT_EQ(Calls(), std::vector<std::string>{"ADShowNative"});
}

TEST_F(ClientIdeSystemTest, ControlSendsOneTextAndLogsTheCommand) {
    LogCapture log;
    ClientIdeSystem::Control(ClientIde::Toast, "hello");
    ClientIdeSystem::Control(ClientIde::Quit);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ADShowTost(hello)", "ADShowQuit()"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "<color=#005aff> ============== Cell: ADShowTost , parame: hello ============ </color>"));
}

TEST_F(ClientIdeSystemTest, TheTestFlagPrefixesTheCommandName) {
    ClientIdeSystem::Control(ClientIde::Video, true);
    ClientIdeSystem::Control(ClientIde::Native, "105", true);
    ClientIdeSystem::Control(ClientIde::Native, "105", false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TestADShowVideo()", "TestADShowNative(105)", "ADShowNative(105)"}));
}

TEST_F(ClientIdeSystemTest, OnlyRewardedVideoCommandsArmTheResultCallback) {
    ClientIdeMessage& receiver = AddClientIdeMessage();
    int calls = 0;
    ClientIdeSystem::Control(ClientIde::Toast, "x", game::ResultCallback([&](bool) { ++calls; }));
    EXPECT_FALSE(receiver.Action);
    ClientIdeSystem::Control(ClientIde::Video, "GetCash30", true, game::ResultCallback([&](bool) { ++calls; }));
    EXPECT_TRUE(receiver.Action); // "TestADShowVideo" is the second key
    ClientIdeSystem::Control(ClientIde::Video, "GetCash30", game::ResultCallback());
    EXPECT_FALSE(receiver.Action); // an absent callback disarms
    EXPECT_EQ(calls, 0);
}

TEST_F(ClientIdeSystemTest, ACallbackWithoutClientIdeMessageFailsBeforeTheHostCall) {
    EXPECT_THROW(ClientIdeSystem::Control(ClientIde::Video, "GetCash30", game::ResultCallback([](bool) {})),
                 std::runtime_error);
    EXPECT_THROW(ClientIdeSystem::Control("ScriptsCallChannel", game::ChannelCallback([](const ChannelObj&) {})),
                 std::runtime_error);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ClientIdeSystemTest, ChannelCallbacksAreLoggedInYellowAndQueued) {
    ClientIdeMessage& receiver = AddClientIdeMessage();
    LogCapture log;
    ClientIdeSystem::Control(ClientIde::ChannelInfo, game::ChannelCallback([](const ChannelObj&) {}));
    EXPECT_EQ(receiver.ActionCh.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "<color=#fbff00> ============== Cell: onChannelInfo , parame:  "));
    EXPECT_EQ(Calls().back(), "onChannelInfo()");
}

class ClientIdeMessageTest : public AdsFixture {
protected:
    ClientIdeMessageTest() : mReceiver(AddClientIdeMessage()) {
        Tick();
        ClearCalls();
    }

    void ArmVideo() {
        ClientIdeSystem::Control(ClientIde::Video, "GetCash30",
                                 game::ResultCallback([this](bool ok) { mResults.push_back(ok); }));
    }
    void Channel(const std::string& info) { Send("ClientIdeMessage", "callChannel", info); }

    ClientIdeMessage& mReceiver;
    std::vector<bool> mResults;
};

TEST_F(ClientIdeMessageTest, StartResetsTheReportedStateAndSaysReady) {
    mEngine->Destroy(mReceiver.GetObject());
    Tick();
    ClearCalls();
    SceneObject& object = mEngine->CreateObject("ClientIdeMessage");
    ClientIdeMessage* receiver = nullptr;
    {
        Engine::ConstructionScope scope(*mEngine);
        receiver = &object.AddComponent<ClientIdeMessage>();
        receiver->showExit = true;
        receiver->showAdIcon = true;
        receiver->mail = "old@example.com";
        receiver->initChannel = Channel::oppo;
        receiver->platform = Platform::Android;
    }
    EXPECT_TRUE(receiver->showExit); // kept
    EXPECT_FALSE(receiver->showAdIcon);
    EXPECT_EQ(receiver->mail, "");
    EXPECT_EQ(receiver->initChannel, Channel::Null);
    EXPECT_EQ(receiver->platform, Platform::Null);
    EXPECT_EQ(Calls(), std::vector<std::string>{"onReady()"});
}

TEST_F(ClientIdeMessageTest, AnEmptySuccessKeepsTheCallbackArmedAndAFailureUsesIt) {
    ArmVideo();
    LogCapture log;
    Send("ClientIdeMessage", "callMsg", "");
    EXPECT_TRUE(mResults.empty());
    EXPECT_TRUE(mReceiver.Action);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "接收成功"));

    Send("ClientIdeMessage", "callFail", "no fill");
    EXPECT_EQ(mResults, std::vector<bool>{false});
    EXPECT_FALSE(mReceiver.Action);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "err：no fill"));

    Send("ClientIdeMessage", "callMsg", "ok"); // nothing armed any more
    EXPECT_EQ(mResults, std::vector<bool>{false});
}

TEST_F(ClientIdeMessageTest, ASuccessInvokesTheArmedCallbackOnce) {
    ArmVideo();
    Send("ClientIdeMessage", "callMsg", "GetCash30");
    Send("ClientIdeMessage", "callMsg", "GetCash30");
    EXPECT_EQ(mResults, std::vector<bool>{true});
}

TEST_F(ClientIdeMessageTest, AnEmptyChannelMessageKeepsTheFieldsAndServesTheWaitingCallback) {
    mReceiver.mail = "kept@example.com";
    mReceiver.moreGames = true;
    std::optional<std::string> seenMail;
    ClientIdeSystem::Control(ClientIde::ChannelInfo,
                             game::ChannelCallback([&](const ChannelObj& channel) { seenMail = channel.mail(); }));
    LogCapture log;
    Channel("");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "使用默认参数"));
    EXPECT_EQ(seenMail, "kept@example.com");
    EXPECT_TRUE(mReceiver.moreGames);
    EXPECT_TRUE(mReceiver.ActionCh.empty());
}

TEST_F(ClientIdeMessageTest, AChannelMessageGivesMissingKeysTheirDefaults) {
    mReceiver.mail = "old@example.com";
    mReceiver.moreGames = mReceiver.showExit = true;
    mReceiver.initChannel = Channel::vivo;
    mReceiver.platform = Platform::Ios;
    Channel(R"({"showAdIcon":true})");
    EXPECT_TRUE(mReceiver.showAdIcon);
    EXPECT_EQ(mReceiver.initChannel, Channel::Null);
    EXPECT_EQ(mReceiver.mail, "");
    EXPECT_FALSE(mReceiver.moreGames || mReceiver.ysclBtn || mReceiver.showMail || mReceiver.showExit ||
                 mReceiver.showLogout);
    EXPECT_EQ(mReceiver.platform, Platform::Null);
}

TEST_F(ClientIdeMessageTest, AFullChannelMessageSetsEveryFieldAndTheCallbackSeesThem) {
    std::optional<ChannelObj> seen;
    ClientIdeSystem::Control(ClientIde::ChannelInfo, game::ChannelCallback([&](const ChannelObj& c) { seen = c; }));
    Channel(R"({"channelName":"huawei_o","mail":"a@b.c","moreGames":true,"ysclBtn":true,"showMail":true,)"
            R"("showAdIcon":false,"showExit":true,"showLogout":true,"platform":"Rpk"})");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->initChannel(), Channel::huawei_o);
    EXPECT_EQ(seen->platform(), Platform::Rpk);
    EXPECT_EQ(seen->mail(), "a@b.c");
    EXPECT_TRUE(seen->moreGames() && seen->ysclBtn() && seen->showMail() && seen->showExit() && seen->showLogout());
    EXPECT_FALSE(seen->showAdIcon());
}

TEST_F(ClientIdeMessageTest, AChannelNameMayBeADecimalNumberInAString) {
    Channel(R"({"channelName":"7","platform":"5"})");
    EXPECT_EQ(mReceiver.initChannel, Channel::oppo);
    EXPECT_EQ(mReceiver.platform, Platform::Pc);
}

TEST_F(ClientIdeMessageTest, OneChannelMessageServesOnlyTheOldestCallback) {
    std::vector<int> served;
    ClientIdeSystem::Control(ClientIde::ChannelInfo,
                             game::ChannelCallback([&](const ChannelObj&) { served.push_back(1); }));
    ClientIdeSystem::Control(ClientIde::ChannelInfo,
                             game::ChannelCallback([&](const ChannelObj&) { served.push_back(2); }));
    Channel(R"({"mail":"x"})");
    EXPECT_EQ(served, std::vector<int>{1});
    Channel("");
    EXPECT_EQ(served, (std::vector<int>{1, 2}));
}

class MalformedChannel : public ClientIdeMessageTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(MalformedChannel, IsLoggedAndChangesNothing) {
    mReceiver.mail = "kept";
    mReceiver.moreGames = true;
    int served = 0;
    ClientIdeSystem::Control(ClientIde::ChannelInfo, game::ChannelCallback([&](const ChannelObj&) { ++served; }));
    LogCapture log;
    Channel(GetParam());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(mReceiver.mail, "kept");
    EXPECT_TRUE(mReceiver.moreGames);
    EXPECT_EQ(mReceiver.initChannel, Channel::Null);
    EXPECT_EQ(served, 0);
    EXPECT_EQ(mReceiver.ActionCh.size(), 1u); // still waiting for a message it can use
}

INSTANTIATE_TEST_SUITE_P(ClientIdeMessage, MalformedChannel,
                         ::testing::Values("not json", "[1,2]", "\"huawei\"", R"({"channelName":"HUAWEI"})",
                                           R"({"channelName":3})", R"({"channelName":"99"})",
                                           R"({"channelName":"vivo","mail":"m","platform":"Windows"})",
                                           R"({"channelName":"vivo","moreGames":"yes"})", R"({"mail":42})",
                                           std::string(100, '[') + std::string(100, ']')));

TEST_F(ClientIdeMessageTest, NativeMessagesWithoutAViewOnlyLog) {
    LogCapture log;
    Send("ClientIdeMessage", "callNaviteData", R"({"code":200,"adList":[{"adId":"a"}]})");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "接受到调用命令================>"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "请添加广告预制体"));
    Send("ClientIdeMessage", "hideNavite");
    Send("ClientIdeMessage", "hideIconNavite");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "请添加ICON广告预制体"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ClientIdeMessageTest, NativeMessagesThatDecodeToNothingOrAreMalformedAreLogged) {
    LogCapture log;
    Send("ClientIdeMessage", "callNaviteData", "");
    Send("ClientIdeMessage", "callIconNaviteData", "null");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "原生加载失败"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "原生ICON加载失败"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    Send("ClientIdeMessage", "callNaviteData", "{\"code\":");
    Send("ClientIdeMessage", "callNaviteData", R"({"code":"200"})");
    Send("ClientIdeMessage", "callNaviteData", std::string(200, '[') + std::string(200, ']'));
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "原生加载失败"));
}

TEST_F(ClientIdeMessageTest, IconSetActiveWithoutIconViewIsAnError) {
    LogCapture log;
    Send("ClientIdeMessage", "IconSetActive", "true");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

} // namespace
} // namespace hc::test
