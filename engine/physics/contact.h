#pragma once

#include "engine/math/math.h"

#include <array>
#include <cstddef>
#include <span>

namespace hc {

class Collider;
class RigidBody;
class SceneObject;

/// One point where two colliders touch, as seen from one of them.
struct ContactPoint {
    /// World position, midway between the two surfaces.
    Vec3 mPoint{0.0f};
    /// Unit normal pointing away from the other collider, towards this side.
    Vec3 mNormal{0.0f, 1.0f, 0.0f};
    /// Gap between the surfaces at the point; negative while they overlap.
    float mSeparation = 0.0f;
};

/// What a contact hook receives: this side's collider started touching another one in the physics step that
/// just ended. The pointers are valid for the duration of the hook only.
struct Contact {
    /// Most points one contact carries.
    static constexpr int kMaxPoints = 4;

    /// This side's collider.
    Collider* mCollider = nullptr;
    /// The collider touched.
    Collider* mOther = nullptr;
    /// Velocity of the other side relative to this side at the first contact point, taken before the step
    /// that found the contact resolved it (a box landing at 5 m/s reports 5 m/s, not its rebound).
    Vec3 mRelativeVelocity{0.0f};
    /// Contact points; the first mPointCount are used.
    std::array<ContactPoint, kMaxPoints> mPoints{};
    /// Number of points used (at least 1).
    int mPointCount = 0;

    /// The points in use.
    std::span<const ContactPoint> GetPoints() const { return {mPoints.data(), static_cast<size_t>(mPointCount)}; }
    /// This side's rigid body, null when this side is static.
    RigidBody* GetBody() const;
    /// The other collider's rigid body, null when it is static.
    RigidBody* GetOtherBody() const;
    /// The other collider's scene object.
    SceneObject& GetOtherObject() const;
};

} // namespace hc
