#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "ui_fixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

namespace hc::test {
namespace {

using ::testing::ElementsAre;

class ButtonTest : public UiFixture {
protected:
    SceneObject& mCanvas = MakeCanvas("canvas");
    SceneObject& mObject = MakeRect("play", mCanvas, Vec2(0.5f), Vec2(0.0f), Vec2(200.0f, 80.0f));
    Button& mButton = mObject.AddComponent<Button>();
};

TEST_F(ButtonTest, ClickRunsEveryListenerInOrderUntilTheyAreRemoved) {
    mButton.ClickEvent().Add([&] { mEvents.push_back("first"); });
    const UiListenerId second = mButton.ClickEvent().Add([&] { mEvents.push_back("second"); });
    mButton.ClickEvent().Add([&] { mEvents.push_back("third"); });

    EXPECT_TRUE(mButton.Click());
    EXPECT_TRUE(mButton.ClickEvent().Remove(second));
    mButton.Click();
    mButton.ClickEvent().RemoveAll();
    mButton.Click();
    EXPECT_THAT(mEvents, ElementsAre("first", "second", "third", "first", "third"));
}

TEST_F(ButtonTest, AFailingListenerIsLoggedAndTheOthersStillRun) {
    LogCapture capture;
    mButton.ClickEvent().Add([&] { mEvents.push_back("before"); });
    mButton.ClickEvent().Add([] { throw std::runtime_error("no such panel"); });
    mButton.ClickEvent().Add([&] { mEvents.push_back("after"); });

    mButton.Click();
    EXPECT_THAT(mEvents, ElementsAre("before", "after"));
    ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
    const LogRecord record = capture.Records().back();
    EXPECT_THAT(record.mMessage, ::testing::HasSubstr("no such panel"));
    EXPECT_EQ(record.mContext, "play");
}

TEST_F(ButtonTest, ARemovedListenerIsSkippedAtOnceAndAnAddedOneWaitsForTheNextClick) {
    UiListenerId later = 0;
    mButton.ClickEvent().Add([&] {
        mEvents.push_back("first");
        mButton.ClickEvent().Remove(later);
        mButton.ClickEvent().Add([&] { mEvents.push_back("added"); });
    });
    later = mButton.ClickEvent().Add([&] { mEvents.push_back("removed"); });

    mButton.Click();
    EXPECT_THAT(mEvents, ElementsAre("first"));
    mEvents.clear();
    mButton.Click();
    EXPECT_THAT(mEvents, ElementsAre("first", "added"));
}

struct LockCase {
    const char* mName;
    std::function<void(SceneObject&, Button&)> mLock;
};

class ButtonLocked : public ButtonTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ButtonLocked, IgnoresClicksAndPresses) {
    mButton.ClickEvent().Add([&] { mEvents.push_back("click"); });
    mButton.PressEvent().Add([&] { mEvents.push_back("press"); });
    GetParam().mLock(mObject, mButton);

    EXPECT_FALSE(mButton.Click());
    mButton.Press();
    EXPECT_FALSE(mButton.IsHeld());
    EXPECT_TRUE(mEvents.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonLocked,
    ::testing::Values(LockCase{"Hidden", [](SceneObject& object, Button&) { object.SetActive(false); }},
                      LockCase{"ParentHidden",
                               [](SceneObject& object, Button&) { object.GetParent()->SetActive(false); }},
                      LockCase{"Disabled", [](SceneObject&, Button& button) { button.SetEnabled(false); }},
                      LockCase{"NotInteractable", [](SceneObject&, Button& button) { button.SetInteractable(false); }}),
    [](const auto& testCase) { return std::string(testCase.param.mName); });

TEST_F(ButtonTest, AHeldButtonIsReleasedWhenItIsHidden) {
    mButton.PressEvent().Add([&] { mEvents.push_back("press"); });
    mButton.ReleaseEvent().Add([&] { mEvents.push_back("release"); });

    mButton.Press();
    mButton.Press(); // already held: no second press
    EXPECT_TRUE(mButton.IsHeld());
    mObject.SetActive(false);
    EXPECT_FALSE(mButton.IsHeld());
    mButton.Release();
    EXPECT_THAT(mEvents, ElementsAre("press", "release"));
}

} // namespace
} // namespace hc::test
