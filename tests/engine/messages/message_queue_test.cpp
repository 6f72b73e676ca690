/*
 * Tests messages that are addressed by object name and operation name and carry a string. Post
 * only queues them; Tick runs the handlers on the calling thread, in posting order. Receiver
 * records what arrives and where, and LogCapture shows what was logged for messages that find no
 * handler or whose handler throws.
 */
#include "engine/core/engine_fixture.h"
#include "engine/log/log.h"

#include <gmock/gmock.h>

#include <thread>

namespace hc::test {
namespace {

using ::testing::ElementsAre;

class Messages : public EngineFixture {};

class Receiver : public Component {
public:
    std::vector<std::string> mReceived;
    // Stays the id of no thread until the first delivery, so matching the main thread also proves
    // that a handler ran.
    std::thread::id mThread;
    void OnCreate() override {
        DeclareOperation("Receive", [this](const std::string& argument) {
            mReceived.push_back(argument);
            mThread = std::this_thread::get_id();
        });
    }
};

TEST_F(Messages, PostedFromAnotherThreadArriveOnTheMainThreadInOrder) {
    auto& receiver = mEngine->CreateObject("Target").AddComponent<Receiver>();
    std::thread poster([this] {
        for (int i = 0; i < 100; ++i)
            mEngine->GetMessages().Post("Target", "Receive", std::to_string(i));
    });
    // Joining first makes sure that all 100 posts have finished before the queue is looked at.
    poster.join();
    EXPECT_TRUE(receiver.mReceived.empty()); // nothing is delivered outside a tick
    Tick();
    ASSERT_EQ(receiver.mReceived.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(receiver.mReceived[static_cast<size_t>(i)], std::to_string(i));
    EXPECT_EQ(receiver.mThread, std::this_thread::get_id());
}

TEST_F(Messages, ToAnUnknownObjectOrOperationGiveOneWarningEach) {
    // Created before the tick so that it sees the warnings logged during delivery.
    LogCapture capture;
    auto& receiver = mEngine->CreateObject("Target").AddComponent<Receiver>();
    mEngine->GetMessages().Post("Nobody", "Receive", "x");
    mEngine->GetMessages().Post("Target", "Unknown", "y");
    mEngine->GetMessages().Post("Target", "Receive", "z");
    Tick();
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'Nobody'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'Unknown'"));
    EXPECT_THAT(receiver.mReceived, ElementsAre("z"));
}

TEST_F(Messages, AFailingHandlerIsLoggedAndLaterMessagesStillArrive) {
    LogCapture capture;
    SceneObject& object = mEngine->CreateObject("Target");
    auto& thrower = object.AddComponent<Receiver>();
    // Declared on the same component as Receive, so the throw must not cost this object its next
    // message.
    thrower.DeclareOperation("Fail", [](const std::string&) { throw std::runtime_error("bad argument"); });
    mEngine->GetMessages().Post("Target", "Fail", "");
    mEngine->GetMessages().Post("Target", "Receive", "after");
    Tick();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "message handler 'Fail'"));
    EXPECT_THAT(thrower.mReceived, ElementsAre("after"));
}

} // namespace
} // namespace hc::test
