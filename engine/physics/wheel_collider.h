#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

#include <cstddef>

namespace hc {

class Collider;
class Physics;
class RigidBody;

/// Where a wheel touches the ground, as of the latest physics step.
struct WheelHit {
    /// World point of contact.
    Vec3 mPoint{0.0f};
    /// Ground normal there.
    Vec3 mNormal{0.0f, 1.0f, 0.0f};
    /// Rolling direction of the tyre on the ground.
    Vec3 mForwardDir{0.0f, 0.0f, 1.0f};
    /// Sideways direction of the tyre on the ground.
    Vec3 mSidewaysDir{1.0f, 0.0f, 0.0f};
    /// Suspension force pushing the body up, in newtons.
    float mForce = 0.0f;
    /// Share of the tyre's grip the rolling force asks for, signed (beyond ±1 the tyre spins or locks).
    float mForwardSlip = 0.0f;
    /// Sideways speed of the tyre over the ground, metres per second.
    float mSidewaysSlip = 0.0f;
    /// The collider under the wheel (valid until it leaves the world).
    Collider* mCollider = nullptr;
};

/// A wheel of a vehicle: a ray cast suspension with a tyre model, pushing the nearest rigid body on its object
/// or its parents every physics step. The wheel hangs from its object's position (plus the centre) down
/// along the object's up axis, at most the suspension distance; it rolls along the object's forward axis
/// turned by the steering angle. Motor torque drives it, brake torque stops it, and the grip of the tyre is
/// the normal load times the friction stiffness, shared between rolling and sideways forces. Disabling the
/// component lifts the wheel off (no forces, not grounded).
class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    /// Tyre radius in metres; 0.5 by default.
    float GetRadius() const { return mRadius; }
    /// Sets the radius (positive; other values are refused with an error line).
    void SetRadius(float radius);
    /// Longest travel of the suspension in metres; 0.3 by default.
    float GetSuspensionDistance() const { return mSuspensionDistance; }
    /// Sets the suspension travel (negative counts as 0; non-finite is refused).
    void SetSuspensionDistance(float distance);
    /// Spring rate in newtons per metre of compression; 35000 by default.
    float GetSpring() const { return mSpring; }
    /// Sets the spring rate (negative counts as 0; non-finite is refused).
    void SetSpring(float spring);
    /// Damper rate in newton-seconds per metre; 4500 by default.
    float GetDamper() const { return mDamper; }
    /// Sets the damper rate (negative counts as 0; non-finite is refused).
    void SetDamper(float damper);
    /// Mass of the wheel in kilograms (its spin inertia while off the ground); 20 by default.
    float GetMass() const { return mMass; }
    /// Sets the wheel mass (positive; other values are refused).
    void SetMass(float mass);
    /// Offset of the suspension's top from the object's origin, in the object's space.
    const Vec3& GetCenter() const { return mCenter; }
    /// Moves the suspension's top (non-finite is refused).
    void SetCenter(const Vec3& center);

    /// Driving torque in newton-metres (negative drives backwards).
    float GetMotorTorque() const { return mMotorTorque; }
    /// Sets the driving torque (non-finite is refused).
    void SetMotorTorque(float torque);
    /// Braking torque in newton-metres (never negative).
    float GetBrakeTorque() const { return mBrakeTorque; }
    /// Sets the braking torque (negative counts as 0; non-finite is refused).
    void SetBrakeTorque(float torque);
    /// Steering angle in degrees about the object's up axis; positive turns right.
    float GetSteerAngle() const { return mSteerAngle; }
    /// Sets the steering angle (non-finite is refused).
    void SetSteerAngle(float degrees);
    /// Multiplier of the grip along the rolling direction; 1 by default.
    float GetForwardFrictionStiffness() const { return mForwardStiffness; }
    /// Sets the rolling grip multiplier (negative counts as 0; non-finite is refused).
    void SetForwardFrictionStiffness(float stiffness);
    /// Multiplier of the sideways grip; 1 by default.
    float GetSidewaysFrictionStiffness() const { return mSidewaysStiffness; }
    /// Sets the sideways grip multiplier (negative counts as 0; non-finite is refused).
    void SetSidewaysFrictionStiffness(float stiffness);

    /// True when the wheel touched the ground in the latest physics step.
    bool IsGrounded() const { return mGrounded; }
    /// Fills hit with the ground contact and returns true when grounded; false (hit unchanged) otherwise.
    bool GetGroundHit(WheelHit& hit) const;
    /// Spin of the wheel in revolutions per minute (positive rolling forwards).
    float GetRpm() const { return mRpm; }
    /// Present length of the suspension, from its top to the wheel's centre.
    float GetSuspensionLength() const { return mSuspensionLength; }
    /// World position and rotation of the wheel, for drawing: at the suspension's end, steered and spun.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    /// The rigid body the wheel pushes, null when there is none.
    RigidBody* GetAttachedBody() const;

protected:
    /// Joins the physics world's wheels.
    void OnEnable() override;
    /// Leaves it; the wheel reads as off the ground.
    void OnDisable() override;

private:
    friend class Physics;

    /// Writes the error line of a refused setting.
    void RefuseNonFinite(const char* what) const;
    /// Casts the suspension ray and applies suspension and tyre forces for one physics step.
    void Simulate(Physics& physics, float step);

    float mRadius = 0.5f;
    float mSuspensionDistance = 0.3f;
    float mSpring = 35000.0f;
    float mDamper = 4500.0f;
    float mMass = 20.0f;
    Vec3 mCenter{0.0f};
    float mMotorTorque = 0.0f;
    float mBrakeTorque = 0.0f;
    float mSteerAngle = 0.0f;
    float mForwardStiffness = 1.0f;
    float mSidewaysStiffness = 1.0f;

    // State of the latest step.
    bool mGrounded = false;
    WheelHit mHit;
    float mRpm = 0.0f;
    float mAngularVelocity = 0.0f; // radians per second
    float mSpinAngle = 0.0f;       // degrees, for drawing
    float mSuspensionLength = 0.3f;
    float mCompression = 0.0f;

    Physics* mPhysics = nullptr;
    size_t mSlot = 0;
};

} // namespace hc
