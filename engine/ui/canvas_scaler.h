#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace hc {

/// How a canvas scaler turns canvas units into pixels.
enum class CanvasScaleMode {
    /// A fixed number of pixels per unit, whatever the screen.
    ConstantPixelSize,
    /// Layouts are made for a reference resolution and scaled to the screen, matching its width, its
    /// height or a blend of both.
    ScaleWithScreenSize,
};

/// Sits next to a top-level Canvas and sets its scale factor. With ScaleWithScreenSize the factor is
/// 2 ^ lerp(log2(screen width / reference width), log2(screen height / reference height), match): match 0
/// keeps the reference width across the screen, match 1 the reference height, and values between blend
/// the two ratios geometrically, so a screen twice as wide and as high always scales by 2.
class CanvasScaler : public Component {
public:
    /// The scaling mode (ScaleWithScreenSize by default).
    CanvasScaleMode GetMode() const { return mMode; }
    /// Sets the scaling mode.
    void SetMode(CanvasScaleMode mode) { mMode = mode; }
    /// The resolution layouts are made for, in canvas units (800 x 600 by default).
    Vec2 GetReferenceResolution() const { return mReferenceResolution; }
    /// Sets the reference resolution; both sides must be positive.
    void SetReferenceResolution(Vec2 resolution);
    /// 0 matches the width, 1 the height.
    float GetMatch() const { return mMatch; }
    /// Sets the match, kept within 0 to 1.
    void SetMatch(float match);
    /// Pixels per unit in ConstantPixelSize mode (1 by default).
    float GetConstantScale() const { return mConstantScale; }
    /// Sets the pixels per unit of ConstantPixelSize mode; must be positive.
    void SetConstantScale(float scale);

    /// Pixels per canvas unit on a screen of this size (a side of less than one pixel counts as one, so a
    /// minimised window does not collapse the layout).
    float ComputeScaleFactor(Vec2 screenSize) const;

private:
    CanvasScaleMode mMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 mReferenceResolution{800.0f, 600.0f};
    float mMatch = 0.0f;
    float mConstantScale = 1.0f;
};

} // namespace hc
