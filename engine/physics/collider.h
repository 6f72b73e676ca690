#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/physics_pose.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class btCollisionObject;
class btCollisionShape;

namespace hc {

class PhysicsWorld;
class RigidBody;

/// One point where two colliders touch, as seen from one of them.
struct ContactPoint {
    /// World position, midway between the two surfaces.
    Vec3 mPoint{0.0f};
    /// Unit normal pointing away from the other collider, towards this side.
    Vec3 mNormal{0.0f, 1.0f, 0.0f};
    /// Gap between the surfaces at the point; negative while they overlap.
    float mSeparation = 0.0f;
};

/// What a contact hook receives: this side's collider started touching another one in the step that just
/// ended. The pointers are valid for the duration of the hook only.
struct Contact {
    /// Most points one contact carries.
    static constexpr int kMaxPoints = 4;

    /// This side's collider.
    Collider* mCollider = nullptr;
    /// The collider touched.
    Collider* mOther = nullptr;
    /// Velocity of the other side relative to this side at the first contact point, taken before the step
    /// that found the contact resolved it (so a box landing at 5 m/s reports 5 m/s, not the rebound).
    Vec3 mRelativeVelocity{0.0f};
    /// Contact points; the first mPointCount are used.
    std::array<ContactPoint, kMaxPoints> mPoints{};
    /// Number of points used.
    int mPointCount = 0;

    /// The points in use.
    std::span<const ContactPoint> GetPoints() const { return {mPoints.data(), static_cast<size_t>(mPointCount)}; }
    /// The other collider's rigid body, null when it is static.
    RigidBody* GetOtherBody() const;
    /// The other collider's scene object.
    SceneObject& GetOtherObject() const;
};

/// Base of the shapes that take part in physics. A collider moves with the nearest enabled RigidBody on its
/// object or one of its parents (several colliders of one body form a compound shape); without one it is
/// static and follows its object's pose each physics step. A trigger collider reports entries and exits
/// instead of colliding. Its layer and tag are its object's. Disabling the component takes it out of the world.
class Collider : public Component {
public:
    ~Collider() override;

    /// True for a trigger volume.
    bool IsTrigger() const { return mTrigger; }
    /// Makes the collider a trigger volume (true) or a solid shape (false).
    void SetTrigger(bool trigger);
    /// Offset of the shape's centre from the object's origin, in the object's space (scaled with it).
    const Vec3& GetCenter() const { return mCenter; }
    /// Moves the shape's centre; a non-finite value is refused with an error line.
    void SetCenter(const Vec3& center);
    /// The rigid body this collider moves with, null while it is static or out of the world.
    RigidBody* GetAttachedBody() const;
    /// The tag of the collider's object.
    const std::string& GetTag() const;
    /// True when the collider's object carries this tag.
    bool CompareTag(std::string_view tag) const;

protected:
    /// Builds the shape, centred on the origin, for an object of this world scale; null when the collider has
    /// nothing to build (it then stays out of the world and says why in the log).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale) = 0;
    /// Volume of the shape at that scale; a body's mass is shared among its colliders by volume.
    virtual float GetVolume(const Vec3& scale) const = 0;
    /// True for shapes that can only be static (triangle meshes).
    virtual bool IsStaticOnly() const { return false; }
    /// Subclasses call this when a dimension changes, so the world rebuilds the shape.
    void MarkShapeChanged();

    /// Registers with the physics world. Subclasses that override it must call it.
    void OnEnable() override;
    /// Leaves the physics world. Subclasses that override it must call it.
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    bool mTrigger = false;
    Vec3 mCenter{0.0f};

    // Kept by the world while the collider is registered.
    PhysicsWorld* mWorld = nullptr;
    RigidBody* mBody = nullptr;
    std::unique_ptr<btCollisionShape> mShape;
    std::unique_ptr<btCollisionObject> mStandalone; // own collision object: static colliders and triggers
    Vec3 mShapeScale{1.0f};                         // scale mShape was built for
    PhysicsPose mPose;    // last pose pushed: world pose when standalone, pose relative to the body otherwise
    uint32_t mSerial = 0; // registration number; orders contact pairs
    int mLayer = 0;
    uint32_t mLayerBit = 0;
    uint32_t mCollidesWith = 0;
    size_t mWorldSlot = 0;
    size_t mStandaloneSlot = 0;
    bool mUnresolved = false; // body, shape and placement are redone at the next flush
    bool mShapeDirty = true;
    bool mPoseBad = false;    // a non-finite pose was reported and not yet recovered from
    bool mOutOfWorld = false; // registered but left out (no shape, or a static-only shape under a body)
};

} // namespace hc
