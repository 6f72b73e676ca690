#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_pointer.h"
#include "ui_fixture.h"

#include <gmock/gmock.h>

namespace hc::test {
namespace {

using ::testing::ElementsAre;

class UiPointerTest : public UiFixture {
protected:
    UiPointerTest() {
        mButton.ClickEvent().Add([this] { mEvents.push_back("click"); });
        mButton.PressEvent().Add([this] { mEvents.push_back("press"); });
        mButton.ReleaseEvent().Add([this] { mEvents.push_back("release"); });
    }

    SceneObject& mCanvas = MakeCanvas("canvas");
    Button& mButton = MakeRect("fire", mCanvas, Vec2(0.5f), Vec2(0.0f), Vec2(100.0f)).AddComponent<Button>();
    UiPointer mPointer{*mEngine};
};

TEST_F(UiPointerTest, ATapOnAButtonPressesReleasesAndClicksIt) {
    EXPECT_EQ(mPointer.Down(kCentre), &mButton);
    EXPECT_TRUE(mButton.IsHeld());
    mPointer.Up(kCentre + Vec2(10.0f, 0.0f));
    EXPECT_THAT(mEvents, ElementsAre("press", "release", "click"));
    EXPECT_EQ(mPointer.GetPressed(), nullptr);
}

TEST_F(UiPointerTest, APressThatSlidesOffTheButtonIsReleasedWithoutAClick) {
    mPointer.Down(kCentre);
    mPointer.Move({100.0f, 100.0f});
    mPointer.Up({100.0f, 100.0f});
    EXPECT_THAT(mEvents, ElementsAre("press", "release"));
}

TEST_F(UiPointerTest, AReleaseListenerThatHidesTheButtonPreventsTheClick) {
    mButton.ReleaseEvent().Add([this] { mButton.GetObject().SetActive(false); });
    mPointer.Down(kCentre);
    mPointer.Up(kCentre);
    EXPECT_THAT(mEvents, ElementsAre("press", "release"));
}

TEST_F(UiPointerTest, ATapOnEmptyScreenReachesNothing) {
    EXPECT_EQ(mPointer.Down({5.0f, 5.0f}), nullptr);
    mPointer.Up({5.0f, 5.0f});
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(UiPointerTest, DraggingAScrollViewScrollsItAndTappingADropdownOpensIt) {
    SceneObject& viewport = MakeRect("list", mCanvas, Vec2(0.0f), Vec2(100.0f), Vec2(200.0f));
    auto& scroll = viewport.AddComponent<ScrollView>();
    mEngine->CreateObject("content", &viewport).AddRectPose().mSize = Vec2(200.0f, 400.0f);
    auto& dropdown = MakeRect("language", mCanvas, Vec2(1.0f), Vec2(-100.0f), Vec2(100.0f)).AddComponent<Dropdown>();

    mPointer.Down({100.0f, 100.0f});
    mPointer.Move({100.0f, 150.0f});
    mPointer.Up({100.0f, 150.0f});
    EXPECT_FLOAT_EQ(scroll.GetNormalizedPosition().y, 0.75f);

    mPointer.Down({1180.0f, 620.0f});
    mPointer.Up({1180.0f, 620.0f});
    EXPECT_TRUE(dropdown.IsOpen());
}

} // namespace
} // namespace hc::test
