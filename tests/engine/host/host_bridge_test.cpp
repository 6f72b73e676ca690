#include "engine/core/engine_fixture.h"
#include "engine/host/host_bridge.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hc::test {
namespace {

/// A host that answers "Ping" with "Pong" to "Receiver" and fails every other call.
class PingHost : public HostBackend {
public:
    void Call(const HostCall& call) override {
        if (call.mMethod != "Ping")
            throw HostCallError("no such method");
        mSink("Receiver", "Pong", std::string(call.mText));
    }
    void SetMessageSink(HostMessageSink sink) override { mSink = std::move(sink); }
    bool TakeQuitRequest() override { return std::exchange(mQuit, false); }

    HostMessageSink mSink;
    bool mQuit = false;
};

class Receiver : public Component {
public:
    explicit Receiver(std::vector<std::string>& seen) {
        DeclareOperation("Pong", [&seen](const std::string& text) { seen.push_back("Pong:" + text); });
    }
};

class HostBridgeTest : public EngineFixture {
protected:
    HostBridgeTest() { mEngine->CreateObject("Receiver").AddComponent<Receiver>(mSeen); }
    std::vector<std::string> mSeen;
};

TEST_F(HostBridgeTest, WithoutBackendCallsFailAndFireAndForgetSwallowsIt) {
    HostBridge& bridge = mEngine->AddService<HostBridge>(*mEngine);
    EXPECT_THROW(bridge.Call("Ping"), HostCallError);
    LogCapture log;
    EXPECT_FALSE(bridge.TryCall({"Ping", HostArgument::None, {}}));
    EXPECT_TRUE(log.Records().empty());
}

TEST_F(HostBridgeTest, AnswersArriveOnTheNextTickInPostingOrder) {
    auto backend = std::make_unique<PingHost>();
    HostBridge& bridge = mEngine->AddService<HostBridge>(*mEngine, std::move(backend));
    bridge.Call("Ping", "1");
    bridge.Post("Receiver", "Pong", "2");
    EXPECT_TRUE(bridge.TryCall({"Ping", HostArgument::Text, "3"}));
    EXPECT_FALSE(bridge.TryCall({"Missing", HostArgument::None, {}}));
    EXPECT_TRUE(mSeen.empty());
    Tick();
    EXPECT_EQ(mSeen, (std::vector<std::string>{"Pong:1", "Pong:2", "Pong:3"}));
}

TEST_F(HostBridgeTest, TheHostsQuitRequestBecomesTheEnginesAtTheNextTick) {
    auto backend = std::make_unique<PingHost>();
    PingHost& host = *backend;
    mEngine->AddService<HostBridge>(*mEngine, std::move(backend));
    Tick();
    EXPECT_FALSE(mEngine->GetScreen().IsQuitRequested());
    host.mQuit = true;
    Tick();
    EXPECT_TRUE(mEngine->GetScreen().IsQuitRequested());
}

} // namespace
} // namespace hc::test
