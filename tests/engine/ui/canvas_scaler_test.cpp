#include "engine/ui/canvas_scaler.h"
#include "ui_fixture.h"

#include <cmath>

namespace hc::test {
namespace {

struct ScaleCase {
    const char* mName;
    Vec2 mScreen;
    Vec2 mReference;
    float mMatch;
    float mExpected;
};

class CanvasScale : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScale, FollowsTheMatchBetweenWidthAndHeightRatios) {
    SceneObject& canvas = MakeCanvas("canvas");
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution(GetParam().mReference);
    scaler.SetMatch(GetParam().mMatch);
    EXPECT_NEAR(canvas.GetComponent<Canvas>()->GetScaleFactor(GetParam().mScreen), GetParam().mExpected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Canvases, CanvasScale,
    ::testing::Values(ScaleCase{"SameAsReference", {1280, 720}, {1280, 720}, 0.0f, 1.0f},
                      ScaleCase{"TwiceBothWaysAnyMatch", {2560, 1440}, {1280, 720}, 0.5f, 2.0f},
                      ScaleCase{"PortraitMatchingWidth", {720, 1600}, {720, 1280}, 0.0f, 1.0f},
                      ScaleCase{"PortraitMatchingHeight", {720, 1600}, {720, 1280}, 1.0f, 1.25f},
                      ScaleCase{"LandscapeMatchingHeight", {1920, 1080}, {1024, 576}, 1.0f, 1.875f},
                      ScaleCase{"WideMatchingWidth", {1600, 600}, {800, 600}, 0.0f, 2.0f},
                      ScaleCase{"WideHalfwayIsGeometric", {1600, 600}, {800, 600}, 0.5f, std::sqrt(2.0f)},
                      ScaleCase{"MatchAboveOneIsHeight", {1600, 600}, {800, 600}, 3.0f, 1.0f},
                      ScaleCase{"MatchBelowZeroIsWidth", {1600, 600}, {800, 600}, -1.0f, 2.0f}),
    [](const auto& testCase) { return std::string(testCase.param.mName); });

class CanvasScalerTest : public UiFixture {};

TEST_F(CanvasScalerTest, ACanvasWithoutAnEnabledScalerUsesOnePixelPerUnit) {
    SceneObject& canvas = MakeCanvas("canvas");
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({640, 360});
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->GetScaleFactor({1280, 720}), 2.0f);
    scaler.SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->GetScaleFactor({1280, 720}), 1.0f);
    scaler.SetEnabled(true);
    scaler.SetMode(CanvasScaleMode::ConstantPixelSize);
    scaler.SetConstantScale(1.5f);
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->GetScaleFactor({1280, 720}), 1.5f);
}

} // namespace
} // namespace hc::test
