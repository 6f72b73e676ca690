#include "engine/core/engine_fixture.h"
#include "engine/log/log.h"
#include "game/pooling/pool_event_processor.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>

namespace hc::test {
namespace {

using game::PoolEvent;
using game::PoolEventProcessor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

/// Callback target that writes "<name>.<method>" for each call.
struct Recorder {
    EventLog* mLog = nullptr;
    std::string mName;
    PoolEventProcessor* mProcessor = nullptr;
    void A(SceneObject&) { mLog->push_back(mName + ".A"); }
    void B(SceneObject&) { mLog->push_back(mName + ".B"); }
    void Fail(SceneObject&) { throw std::runtime_error("callback broke"); }
    void RegisterAgain(SceneObject& object) {
        mLog->push_back(mName + ".again");
        mProcessor->AddBeforeReturnToPoolEvent(object, PoolEvent::Of<&Recorder::A>(*this));
    }
};

/// Component target, to check that a destroyed target is skipped.
class Listener : public Component {
public:
    explicit Listener(EventLog& log) : mLog(&log) {}
    void Heard(SceneObject&) { mLog->push_back("listener"); }

private:
    EventLog* mLog;
};

class PoolEventProcessorTest : public EngineFixture {
protected:
    PoolEventProcessor mProcessor;
    SceneObject& mCopy = mEngine->CreateObject("copy");
    Recorder mFirst{&mEvents, "first", &mProcessor};
    Recorder mSecond{&mEvents, "second", &mProcessor};
};

TEST_F(PoolEventProcessorTest, RunsEachCallbackOnceLastRegisteredFirstAndThenForgetsThem) {
    mProcessor.InvokeBeforeReturnToPoolEvents(mCopy); // nothing registered: nothing happens
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Recorder::A>(mFirst));
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Recorder::B>(mFirst));
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Recorder::A>(mSecond)); // other target
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Recorder::A>(mFirst));  // equal: ignored

    mProcessor.InvokeBeforeReturnToPoolEvents(mCopy);
    EXPECT_THAT(mEvents, ElementsAre("second.A", "first.B", "first.A"));

    mEvents.clear();
    mProcessor.InvokeBeforeReturnToPoolEvents(mCopy);
    EXPECT_THAT(mEvents, IsEmpty());
    ASSERT_EQ(mProcessor.beforeReturnToPoolEvent.count(mCopy.GetRegistryId()), 1u); // the entry stays, empty
    EXPECT_THAT(mProcessor.beforeReturnToPoolEvent.at(mCopy.GetRegistryId()), IsEmpty());
}

TEST_F(PoolEventProcessorTest, AFailingCallbackIsLoggedWithItsTraceAndTheOthersStillRun) {
    LogCapture log;
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Recorder::A>(mFirst));
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Recorder::Fail>(mFirst));
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Recorder::B>(mFirst));

    mProcessor.InvokeBeforeReturnToPoolEvents(mCopy);
    EXPECT_THAT(mEvents, ElementsAre("first.B", "first.A"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string line = log.Records().back().mMessage;
    EXPECT_THAT(line, StartsWith("callback broke\n  at ")); // message, line break, then the frames
    EXPECT_THAT(line.substr(line.find('\n') + 1), HasSubstr("\n  at "));
}

TEST_F(PoolEventProcessorTest, ACallbackRegisteredWhileRunningWaitsForTheNextRun) {
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Recorder::RegisterAgain>(mFirst));
    mProcessor.InvokeBeforeReturnToPoolEvents(mCopy);
    EXPECT_THAT(mEvents, ElementsAre("first.again"));
    mProcessor.InvokeBeforeReturnToPoolEvents(mCopy);
    EXPECT_THAT(mEvents, ElementsAre("first.again", "first.A"));
}

TEST_F(PoolEventProcessorTest, ACallbackOnADestroyedComponentIsSkipped) {
    SceneObject& holder = mEngine->CreateObject("listener");
    Listener& listener = holder.AddComponent<Listener>(mEvents);
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Listener::Heard>(listener));
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Recorder::A>(mFirst));
    mEngine->Destroy(holder);
    Tick();

    mProcessor.InvokeBeforeReturnToPoolEvents(mCopy);
    EXPECT_THAT(mEvents, ElementsAre("first.A"));
}

TEST_F(PoolEventProcessorTest, ANewTargetWhereADestroyedOneLivedIsNotTakenForIt) {
    SceneObject& first = mEngine->CreateObject("listener");
    const Listener* old = &first.AddComponent<Listener>(mEvents);
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Listener::Heard>(*first.GetComponent<Listener>()));
    mEngine->Destroy(first);
    Tick();
    // The allocator usually hands the freed memory to the next component of the same size.
    Listener& fresh = mEngine->CreateObject("listener").AddComponent<Listener>(mEvents);
    mProcessor.AddBeforeReturnToPoolEvent(mCopy, PoolEvent::Of<&Listener::Heard>(fresh));
    mProcessor.InvokeBeforeReturnToPoolEvents(mCopy);
    EXPECT_THAT(mEvents, ElementsAre("listener")) << (&fresh == old ? "at the old address" : "elsewhere");
}

} // namespace
} // namespace hc::test
