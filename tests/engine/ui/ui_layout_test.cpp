#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_layout.h"
#include "ui_fixture.h"

#include <functional>

namespace hc::test {
namespace {

struct PlaceCase {
    const char* mName;
    RectPose mPose;
    float mScale;
    UiRect mExpected;
};

RectPose Pose(Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size, Vec2 pivot = Vec2(0.5f)) {
    RectPose pose;
    pose.mAnchorMin = anchorMin;
    pose.mAnchorMax = anchorMax;
    pose.mAnchoredPosition = position;
    pose.mSize = size;
    pose.mPivot = pivot;
    return pose;
}

class PoseInParent : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PoseInParent, PlacesTheRectangleFromAnchorsPivotPositionAndSize) {
    const UiRect parent{Vec2(0.0f), Vec2(1280.0f, 720.0f)};
    EXPECT_TRUE(RectNear(UiLayout::PlaceInParent(parent, GetParam().mPose, GetParam().mScale), GetParam().mExpected));
}

INSTANTIATE_TEST_SUITE_P(
    Layout, PoseInParent,
    ::testing::Values(
        PlaceCase{"CentredBox", Pose({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}), 1.0f, {{590, 335}, {100, 50}}},
        // The icon-view case: 10 from the right, 20 from the top.
        PlaceCase{"TopRightCorner", Pose({1, 1}, {1, 1}, {-60, -45}, {100, 50}), 1.0f, {{1170, 650}, {100, 50}}},
        PlaceCase{"BottomLeftPivot", Pose({0, 0}, {0, 0}, {10, 20}, {30, 40}, {0, 0}), 1.0f, {{10, 20}, {30, 40}}},
        PlaceCase{"StretchedWithInset", Pose({0, 0}, {1, 1}, {0, 0}, {-20, -20}), 1.0f, {{10, 10}, {1260, 700}}},
        PlaceCase{"TopBar", Pose({0, 1}, {1, 1}, {0, 0}, {0, 80}, {0.5f, 1.0f}), 1.0f, {{0, 640}, {1280, 80}}},
        PlaceCase{"ScaledUnits", Pose({0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 50}), 2.0f, {{560, 310}, {200, 100}}},
        PlaceCase{"InsetLargerThanSpanIsEmpty", Pose({0, 0}, {1, 1}, {0, 0}, {-2000, 0}), 1.0f, {{640, 0}, {0, 720}}}),
    [](const auto& testCase) { return std::string(testCase.param.mName); });

class UiLayoutTest : public UiFixture {};

TEST_F(UiLayoutTest, APortraitCanvasScalesNestedRectanglesToTheScreen) {
    mEngine->GetScreen().SetSize(720, 1600);
    SceneObject& canvas = MakeCanvas("dialog");
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({720, 1280});
    scaler.SetMatch(1.0f); // 1600 / 1280 = 1.25 pixels per unit
    SceneObject& panel = MakeRect("panel", canvas, Vec2(1.0f), Vec2(-60.0f, -45.0f), Vec2(100.0f, 50.0f));
    SceneObject& close = MakeRect("close", panel, Vec2(0.0f), Vec2(0.0f), Vec2(20.0f, 20.0f));
    SceneObject& group = mEngine->CreateObject("group", &panel); // no pose: fills the panel

    const UiLayout layout = UiLayout::Build(*mEngine);
    ASSERT_EQ(layout.GetCanvases().size(), 1u);
    EXPECT_FLOAT_EQ(layout.GetCanvases()[0].mScaleFactor, 1.25f);
    const UiLayout::Entry* entry = layout.Find(panel);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(RectNear(entry->mRect, {{582.5f, 1512.5f}, {125.0f, 62.5f}}));
    // The panel's bottom-left corner is the child's anchor; its centre pivot sits there.
    EXPECT_TRUE(RectNear(layout.Find(close)->mRect, {{570.0f, 1500.0f}, {25.0f, 25.0f}}));
    EXPECT_TRUE(RectNear(layout.Find(group)->mRect, entry->mRect));
    EXPECT_TRUE(RectNear(UiLayout::ComputeRect(close, {720, 1600}), layout.Find(close)->mRect));
    EXPECT_TRUE(RectNear(UiLayout::ComputeRect(canvas, {720, 1600}), {{0, 0}, {720, 1600}}));
    EXPECT_EQ(UiLayout::ComputeRect(mEngine->CreateObject("loose"), {720, 1600}), std::nullopt);
}

TEST_F(UiLayoutTest, TheCanvasWithTheHighestSortOrderIsHitFirstWhateverItsCreationOrder) {
    SceneObject& upper = MakeCanvas("upper", 5);
    SceneObject& lower = MakeCanvas("lower", 0);
    auto& upperButton = MakeFill("upper button", upper).AddComponent<Button>();
    auto& lowerButton = MakeFill("lower button", lower).AddComponent<Button>();

    EXPECT_EQ(HitAt(kCentre), &upperButton);
    upper.GetComponent<Canvas>()->SetSortOrder(-1);
    EXPECT_EQ(HitAt(kCentre), &lowerButton);
    const UiLayout layout = UiLayout::Build(*mEngine);
    EXPECT_EQ(layout.GetCanvases().front().mCanvas, upper.GetComponent<Canvas>()) << "drawn first, below";
}

TEST_F(UiLayoutTest, LaterSiblingsAreOnTopAndChildrenOverTheirParents) {
    SceneObject& canvas = MakeCanvas("canvas");
    SceneObject& first = MakeRect("first", canvas, Vec2(0.5f), Vec2(-50.0f, 0.0f), Vec2(200.0f, 100.0f));
    SceneObject& second = MakeRect("second", canvas, Vec2(0.5f), Vec2(50.0f, 0.0f), Vec2(200.0f, 100.0f));
    auto& firstButton = first.AddComponent<Button>();
    auto& secondButton = second.AddComponent<Button>();
    auto& child = MakeRect("child", first, Vec2(0.5f), Vec2(0.0f), Vec2(20.0f, 20.0f)).AddComponent<Button>();

    EXPECT_EQ(HitAt(kCentre), &secondButton);
    EXPECT_EQ(HitAt({560.0f, 360.0f}), &firstButton) << "only the first one reaches here";
    second.SetSiblingIndex(0);
    EXPECT_EQ(HitAt(kCentre), &firstButton);
    EXPECT_EQ(HitAt({590.0f, 360.0f}), &child);
    EXPECT_EQ(HitAt({1000.0f, 360.0f}), nullptr);
}

TEST_F(UiLayoutTest, TheRightAndTopEdgesBelongToTheNextRectangle) {
    SceneObject& canvas = MakeCanvas("canvas");
    auto& left = MakeRect("left", canvas, Vec2(0.0f), Vec2(50.0f), Vec2(100.0f)).AddComponent<Button>();
    auto& right = MakeRect("right", canvas, Vec2(0.0f), Vec2(150.0f, 50.0f), Vec2(100.0f)).AddComponent<Button>();
    EXPECT_EQ(HitAt({99.99f, 50.0f}), &left);
    EXPECT_EQ(HitAt({100.0f, 50.0f}), &right);
    EXPECT_EQ(HitAt({50.0f, 100.0f}), nullptr);
}

struct BlockerCase {
    const char* mName;
    bool mBlocks;
    // Turns the element on top (on its own canvas above the one below) into the case's state.
    std::function<void(SceneObject& topCanvas, SceneObject& top)> mSetUp;
};

class TapsPassThrough : public UiFixture, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(TapsPassThrough, UnlessTheElementOnTopIsShownEnabledInteractableAndTakesTaps) {
    SceneObject& below = MakeCanvas("below", 0);
    auto& bottomButton = MakeFill("bottom", below).AddComponent<Button>();
    SceneObject& aboveCanvas = MakeCanvas("above", 1);
    SceneObject& top = MakeFill("top", aboveCanvas);
    GetParam().mSetUp(aboveCanvas, top);

    UiElement* hit = HitAt(kCentre);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit == &bottomButton, !GetParam().mBlocks);
}

INSTANTIATE_TEST_SUITE_P(
    HitTest, TapsPassThrough,
    ::testing::Values(
        BlockerCase{"Button", true, [](SceneObject&, SceneObject& top) { top.AddComponent<Button>(); }},
        BlockerCase{"ImageTakingTaps", true,
                    [](SceneObject&, SceneObject& top) { top.AddComponent<UiImage>().SetTakesTaps(true); }},
        BlockerCase{"PlainImage", false, [](SceneObject&, SceneObject& top) { top.AddComponent<UiImage>(); }},
        BlockerCase{"LockedButton", false,
                    [](SceneObject&, SceneObject& top) { top.AddComponent<Button>().SetInteractable(false); }},
        BlockerCase{"DisabledButton", false,
                    [](SceneObject&, SceneObject& top) { top.AddComponent<Button>().SetEnabled(false); }},
        BlockerCase{"HiddenButton", false,
                    [](SceneObject&, SceneObject& top) {
                        top.AddComponent<Button>();
                        top.SetActive(false);
                    }},
        BlockerCase{"ButtonOnDisabledCanvas", false,
                    [](SceneObject& canvas, SceneObject& top) {
                        top.AddComponent<Button>();
                        canvas.GetComponent<Canvas>()->SetEnabled(false);
                    }},
        BlockerCase{"ButtonBelowDisabledNestedCanvas", false,
                    [](SceneObject&, SceneObject& top) {
                        top.AddComponent<Canvas>().SetEnabled(false); // as a minimap hides itself
                        top.AddComponent<Button>();
                    }}),
    [](const auto& testCase) { return std::string(testCase.param.mName); });

} // namespace
} // namespace hc::test
