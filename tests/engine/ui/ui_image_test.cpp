#include "engine/ui/ui_image.h"
#include "ui_fixture.h"

#include <cmath>
#include <limits>

namespace hc::test {
namespace {

class UiImageTest : public UiFixture {
protected:
    SceneObject& mCanvas = MakeCanvas("canvas");
    UiImage& mImage = MakeFill("health fill", mCanvas).AddComponent<UiImage>();
};

struct FillCase {
    float mSet;
    float mExpected;
};

class FillAmount : public UiImageTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillAmount, IsKeptWithinZeroAndOne) {
    mImage.SetFillAmount(GetParam().mSet);
    EXPECT_FLOAT_EQ(mImage.GetFillAmount(), GetParam().mExpected);
}

INSTANTIATE_TEST_SUITE_P(Images, FillAmount,
                         ::testing::Values(FillCase{0.25f, 0.25f}, FillCase{0.0f, 0.0f}, FillCase{1.0f, 1.0f},
                                           FillCase{-0.1f, 0.0f}, FillCase{1.5f, 1.0f},
                                           FillCase{std::numeric_limits<float>::infinity(), 1.0f},
                                           FillCase{-std::numeric_limits<float>::infinity(), 0.0f},
                                           FillCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

TEST_F(UiImageTest, RepeatedDamageStopsAtAnEmptyBar) {
    mImage.SetFillAmount(1.0f);
    for (int hit = 0; hit < 4; ++hit)
        mImage.SetFillAmount(mImage.GetFillAmount() - 0.3f);
    EXPECT_FLOAT_EQ(mImage.GetFillAmount(), 0.0f);
}

TEST_F(UiImageTest, TheFilledPartGrowsFromTheChosenEdge) {
    const UiRect bar{Vec2(100.0f, 50.0f), Vec2(200.0f, 20.0f)};
    mImage.SetFillAmount(0.25f);
    EXPECT_TRUE(RectNear(mImage.GetFilledRect(bar), {Vec2(100.0f, 50.0f), Vec2(50.0f, 20.0f)}));
    mImage.SetFillReversed(true);
    EXPECT_TRUE(RectNear(mImage.GetFilledRect(bar), {Vec2(250.0f, 50.0f), Vec2(50.0f, 20.0f)}));
    mImage.SetFillMethod(ImageFill::Vertical);
    EXPECT_TRUE(RectNear(mImage.GetFilledRect(bar), {Vec2(100.0f, 65.0f), Vec2(200.0f, 5.0f)}));
}

} // namespace
} // namespace hc::test
