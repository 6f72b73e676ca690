#pragma once

#include "engine/math/math.h"

#include <algorithm>

namespace hc {

/// An axis-aligned rectangle on the screen, in pixels, with the origin at the bottom-left corner of the
/// screen and y pointing up (the same sense as anchors: anchor y 0 is the bottom, 1 the top).
struct UiRect {
    /// Bottom-left corner.
    Vec2 mMin{0.0f, 0.0f};
    /// Width and height (never negative).
    Vec2 mSize{0.0f, 0.0f};

    /// Top-right corner.
    Vec2 GetMax() const { return mMin + mSize; }
    /// Centre point.
    Vec2 GetCentre() const { return mMin + mSize * 0.5f; }
    /// True when the point lies inside; the left and bottom edges belong to the rectangle, the right and top
    /// edges do not, so two rectangles side by side never both contain a point.
    bool Contains(Vec2 point) const {
        const Vec2 max = GetMax();
        return point.x >= mMin.x && point.y >= mMin.y && point.x < max.x && point.y < max.y;
    }
    /// The overlap of two rectangles (zero size when they do not overlap).
    UiRect Intersect(const UiRect& other) const {
        const Vec2 min = glm::max(mMin, other.mMin);
        const Vec2 max = glm::min(GetMax(), other.GetMax());
        return {min, glm::max(max - min, Vec2(0.0f))};
    }
    /// Rectangles are equal when corner and size are.
    bool operator==(const UiRect&) const = default;
};

} // namespace hc
