#pragma once

#include "engine/core/engine_fixture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_layout.h"

#include <cmath>
#include <optional>
#include <string>

namespace hc::test {

/// An engine with a 1280 x 720 screen and helpers that build canvases and placed rectangles.
class UiFixture : public EngineFixture {
protected:
    UiFixture() { mEngine->GetScreen().SetSize(1280, 720); }

    /// A root object carrying a canvas (no scaler: one pixel per unit).
    SceneObject& MakeCanvas(std::string name, int sortOrder = 0) {
        SceneObject& object = mEngine->CreateObject(std::move(name));
        object.AddComponent<Canvas>().SetSortOrder(sortOrder);
        return object;
    }

    /// A child with a point anchor, an anchored position and a size (pivot at its centre).
    SceneObject& MakeRect(std::string name, SceneObject& parent, Vec2 anchor, Vec2 position, Vec2 size) {
        SceneObject& object = mEngine->CreateObject(std::move(name), &parent);
        RectPose& pose = object.AddRectPose();
        pose.mAnchorMin = pose.mAnchorMax = anchor;
        pose.mAnchoredPosition = position;
        pose.mSize = size;
        return object;
    }

    /// A child that fills its parent.
    SceneObject& MakeFill(std::string name, SceneObject& parent) {
        SceneObject& object = mEngine->CreateObject(std::move(name), &parent);
        RectPose& pose = object.AddRectPose();
        pose.mAnchorMin = Vec2(0.0f);
        pose.mAnchorMax = Vec2(1.0f);
        pose.mSize = Vec2(0.0f);
        return object;
    }

    /// The topmost element that takes a tap at a point of the screen.
    UiElement* HitAt(Vec2 point) { return UiLayout::Build(*mEngine).HitTest(point); }

    static constexpr Vec2 kCentre{640.0f, 360.0f};
};

/// Compares rectangles to a thousandth of a pixel.
inline ::testing::AssertionResult RectNear(const UiRect& actual, const UiRect& expected) {
    const auto near = [](Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; };
    if (near(actual.mMin, expected.mMin) && near(actual.mSize, expected.mSize))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rect at (" << actual.mMin.x << ", " << actual.mMin.y << ") size ("
                                         << actual.mSize.x << ", " << actual.mSize.y << "), expected at ("
                                         << expected.mMin.x << ", " << expected.mMin.y << ") size (" << expected.mSize.x
                                         << ", " << expected.mSize.y << ")";
}

/// An optional rectangle holds one close to the expected.
inline ::testing::AssertionResult RectNear(const std::optional<UiRect>& actual, const UiRect& expected) {
    if (!actual)
        return ::testing::AssertionFailure() << "no rectangle";
    return RectNear(*actual, expected);
};

} // namespace hc::test
