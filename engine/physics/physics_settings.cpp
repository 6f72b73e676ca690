#include "engine/physics/physics_settings.h"

#include "engine/core/assert.h"
#include "engine/log/log.h"

#include <cmath>

namespace hc {

Physics::Physics() { mMatrix.fill(Layers::kAll); }

void Physics::SetGravity(const Vec3& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        Log::Error("Physics: non-finite gravity refused");
        return;
    }
    mGravity = gravity;
    ++mRevision;
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
    const bool inRange = a >= 0 && a < Layers::kCount && b >= 0 && b < Layers::kCount;
    HC_ASSERT(inRange, "layer number out of range");
    if (!inRange)
        return;
    if (collide) {
        mMatrix[a] |= Layers::Bit(b);
        mMatrix[b] |= Layers::Bit(a);
    } else {
        mMatrix[a] &= ~Layers::Bit(b);
        mMatrix[b] &= ~Layers::Bit(a);
    }
    ++mRevision;
}

bool Physics::GetLayerCollision(int a, int b) const { return (GetCollisionMask(a) & Layers::Bit(b)) != 0; }

uint32_t Physics::GetCollisionMask(int layer) const {
    return layer >= 0 && layer < Layers::kCount ? mMatrix[layer] : 0u;
}

} // namespace hc
