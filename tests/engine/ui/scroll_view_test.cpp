#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "ui_fixture.h"

#include <limits>

namespace hc::test {
namespace {

// A 200 x 100 viewport centred on the screen over a 300 x 300 content with a button at its bottom.
class ScrollViewTest : public UiFixture {
protected:
    ScrollViewTest() {
        RectPose& pose = mContent.AddRectPose();
        pose.mAnchorMin = pose.mAnchorMax = Vec2(0.0f, 1.0f);
        pose.mPivot = Vec2(0.0f, 1.0f);
        pose.mSize = Vec2(300.0f, 300.0f);
    }

    UiRect ContentRect() { return UiLayout::Build(*mEngine).Find(mContent)->mRect; }

    SceneObject& mCanvas = MakeCanvas("canvas");
    SceneObject& mViewport = MakeRect("scroll", mCanvas, Vec2(0.5f), Vec2(0.0f), Vec2(200.0f, 100.0f));
    ScrollView& mScroll = mViewport.AddComponent<ScrollView>();
    SceneObject& mContent = mEngine->CreateObject("content", &mViewport);
    Button& mBottomButton =
        MakeRect("bottom", mContent, Vec2(0.5f, 0.0f), Vec2(0.0f, 25.0f), Vec2(300.0f, 50.0f)).AddComponent<Button>();
};

TEST_F(ScrollViewTest, TheNormalisedPositionPutsTheContentEdgesAtTheViewportEdges) {
    // Viewport: x 540 ... 740, y 310 ... 410.
    EXPECT_TRUE(RectNear(ContentRect(), {{540, 110}, {300, 300}})) << "top-left shows first";
    mScroll.SetNormalizedPosition({1.0f, 0.0f});
    EXPECT_TRUE(RectNear(ContentRect(), {{440, 310}, {300, 300}})) << "bottom-right";
    mScroll.SetNormalizedPosition({0.5f, 0.5f});
    EXPECT_TRUE(RectNear(ContentRect(), {{490, 210}, {300, 300}}));
}

TEST_F(ScrollViewTest, ThePositionIsKeptWithinZeroAndOne) {
    mScroll.SetNormalizedPosition({-2.0f, 7.0f});
    EXPECT_EQ(mScroll.GetNormalizedPosition(), Vec2(0.0f, 1.0f));
    mScroll.SetNormalizedPosition({std::numeric_limits<float>::quiet_NaN(), 0.25f});
    EXPECT_EQ(mScroll.GetNormalizedPosition(), Vec2(0.0f, 0.25f));
}

TEST_F(ScrollViewTest, ContentOutsideTheViewportIsNotHitUntilScrolledIntoView) {
    // At the top the button lies at y 110 ... 160, below the viewport.
    EXPECT_EQ(HitAt({640.0f, 150.0f}), nullptr);
    mScroll.SetNormalizedPosition({0.0f, 0.0f});
    EXPECT_EQ(HitAt({640.0f, 330.0f}), &mBottomButton);
}

TEST_F(ScrollViewTest, DraggingMovesTheContentWithTheFingerAndStopsAtTheEnds) {
    mScroll.ScrollBy({0.0f, 50.0f}); // finger moves up: the content follows, its lower part comes into view
    EXPECT_TRUE(RectNear(ContentRect(), {{540, 160}, {300, 300}}));
    mScroll.ScrollBy({-40.0f, 0.0f});
    EXPECT_TRUE(RectNear(ContentRect(), {{500, 160}, {300, 300}}));
    mScroll.ScrollBy({-1000.0f, 1000.0f});
    EXPECT_EQ(mScroll.GetNormalizedPosition(), Vec2(1.0f, 0.0f));
}

TEST_F(ScrollViewTest, ContentThatFitsStaysAtTheTopLeft) {
    mContent.GetRectPose()->mSize = Vec2(100.0f, 50.0f);
    mScroll.SetNormalizedPosition({1.0f, 0.0f});
    EXPECT_TRUE(RectNear(ContentRect(), {{540, 360}, {100, 50}}));
    mScroll.ScrollBy({30.0f, 30.0f});
    EXPECT_TRUE(RectNear(ContentRect(), {{540, 360}, {100, 50}}));
}

} // namespace
} // namespace hc::test
