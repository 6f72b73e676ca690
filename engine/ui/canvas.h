#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace hc {

/// A screen layer of UI. The canvas's object and everything below it with a RectPose form the layer; a
/// top-level canvas (one with no canvas above it) covers the whole screen whatever its own pose.
///
/// The component's enabled flag shows or hides the whole layer without touching the objects' active flags.
/// Top-level canvases are drawn in ascending sort order (equal orders in creation order), so the highest
/// sort order is on top. A canvas below another canvas is laid out like any element of the outer one and
/// drawn in its place there: its sort order and its scaler are not used, but its enabled flag still hides
/// its part of the tree.
class Canvas : public Component {
public:
    /// Drawing order among top-level canvases; higher is on top.
    int GetSortOrder() const { return mSortOrder; }
    /// Sets the drawing order.
    void SetSortOrder(int order) { mSortOrder = order; }
    /// True when no canvas sits on an object above this one.
    bool IsTopLevel() const;
    /// Pixels per canvas unit on a screen of this size: from the CanvasScaler on this object when there is
    /// an enabled one, 1 otherwise.
    float GetScaleFactor(Vec2 screenSize) const;

private:
    int mSortOrder = 0;
};

} // namespace hc
