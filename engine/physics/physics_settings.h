#pragma once

#include "engine/core/layers.h"
#include "engine/math/math.h"

#include <array>
#include <cstdint>

namespace hc {

/// Settings of a physics world: gravity and the collision matrix of the engine's 32 layers. Every pair of
/// layers collides until SetLayerCollision turns it off.
class Physics {
public:
    /// Gravity of a new world, in metres per second squared.
    static constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

    Physics();

    /// Acceleration of the bodies that use gravity.
    const Vec3& GetGravity() const { return mGravity; }
    /// Sets gravity; a non-finite value is refused with an error line.
    void SetGravity(const Vec3& gravity);

    /// Lets colliders on layers a and b collide (true) or pass through each other (false); both orders at once.
    /// Out-of-range layers are engine misuse.
    void SetLayerCollision(int a, int b, bool collide);
    /// True when colliders on layers a and b collide (false for out-of-range layers).
    bool GetLayerCollision(int a, int b) const;
    /// Bit mask of the layers that colliders on this layer collide with (0 for an out-of-range layer).
    uint32_t GetCollisionMask(int layer) const;

    /// Rises with every change, so the world knows when to refresh its filters and gravity.
    uint64_t GetRevision() const { return mRevision; }

private:
    Vec3 mGravity = kDefaultGravity;
    std::array<uint32_t, Layers::kCount> mMatrix{};
    uint64_t mRevision = 0;
};

} // namespace hc
