#pragma once

#include "engine/math/math.h"

namespace hc {

/// A half-line from an origin along a direction of length 1 (camera picking, ray casts).
struct Ray {
    Vec3 mOrigin{0.0f};
    Vec3 mDirection = math::kForward;

    /// The point distance metres along the ray.
    Vec3 GetPoint(float distance) const { return mOrigin + mDirection * distance; }
};

} // namespace hc
