#include "engine/physics/wheel_collider.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_pose.h"
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hc {

using bullet::ToBt;
using bullet::ToHc;

namespace {

// Friction coefficient of a tyre on any ground; the stiffness settings scale it.
constexpr float kTyreGrip = 1.0f;
// Share of the sideways sliding a tyre takes out in one step. Taking out all of it at every wheel at once
// over-corrects the body's turning and makes it shake.
constexpr float kSidewaysResponse = 0.5f;
// Rolling resistance as a share of the load.
constexpr float kRollingResistance = 0.015f;
constexpr float kRadiansPerSecondToRpm = 60.0f / (2.0f * std::numbers::pi_v<float>);

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

} // namespace

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    if (mPhysics)
        mPhysics->Unregister(*this);
}

void WheelCollider::OnEnable() {
    if (Physics* physics = GetEngine().GetService<Physics>())
        physics->Register(*this);
}

void WheelCollider::OnDisable() {
    if (mPhysics)
        mPhysics->Unregister(*this);
}

void WheelCollider::RefuseNonFinite(const char* what) const {
    Log::Error("WheelCollider on '" + GetObject().GetName() + "': " + what + " refused", &GetObject());
}

void WheelCollider::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius <= 0.0f)
        return RefuseNonFinite("a radius that is not finite and positive");
    mRadius = radius;
}

void WheelCollider::SetSuspensionDistance(float distance) {
    if (!std::isfinite(distance))
        return RefuseNonFinite("non-finite suspension distance");
    mSuspensionDistance = std::max(0.0f, distance);
}

void WheelCollider::SetSpring(float spring) {
    if (!std::isfinite(spring))
        return RefuseNonFinite("non-finite spring");
    mSpring = std::max(0.0f, spring);
}

void WheelCollider::SetDamper(float damper) {
    if (!std::isfinite(damper))
        return RefuseNonFinite("non-finite damper");
    mDamper = std::max(0.0f, damper);
}

void WheelCollider::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f)
        return RefuseNonFinite("a mass that is not finite and positive");
    mMass = mass;
}

void WheelCollider::SetCenter(const Vec3& center) {
    if (!bullet::IsFinite(center))
        return RefuseNonFinite("non-finite centre");
    mCenter = center;
}

void WheelCollider::SetMotorTorque(float torque) {
    if (!std::isfinite(torque))
        return RefuseNonFinite("non-finite motor torque");
    mMotorTorque = torque;
}

void WheelCollider::SetBrakeTorque(float torque) {
    if (!std::isfinite(torque))
        return RefuseNonFinite("non-finite brake torque");
    mBrakeTorque = std::max(0.0f, torque);
}

void WheelCollider::SetSteerAngle(float degrees) {
    if (!std::isfinite(degrees))
        return RefuseNonFinite("non-finite steering angle");
    mSteerAngle = degrees;
}

void WheelCollider::SetForwardFrictionStiffness(float stiffness) {
    if (!std::isfinite(stiffness))
        return RefuseNonFinite("non-finite forward friction stiffness");
    mForwardStiffness = std::max(0.0f, stiffness);
}

void WheelCollider::SetSidewaysFrictionStiffness(float stiffness) {
    if (!std::isfinite(stiffness))
        return RefuseNonFinite("non-finite sideways friction stiffness");
    mSidewaysStiffness = std::max(0.0f, stiffness);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!mGrounded)
        return false;
    hit = mHit;
    return true;
}

RigidBody* WheelCollider::GetAttachedBody() const {
    return mPhysics ? mPhysics->FindBody(GetObject()) : GetObject().GetComponentInParent<RigidBody>();
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const PhysicsPose pose = PhysicsPose::Of(GetObject());
    const Vec3 up = pose.mRotation * math::kUp;
    const Vec3 mount = pose.mPosition + pose.mRotation * (pose.mScale * mCenter);
    position = mount - up * mSuspensionLength;
    rotation = pose.mRotation * math::AngleAxis(mSteerAngle, math::kUp) * math::AngleAxis(mSpinAngle, math::kRight);
}

void WheelCollider::Simulate(Physics& physics, float step) {
    mGrounded = false;
    const PhysicsPose pose = PhysicsPose::Of(GetObject());
    if (!pose.IsFinite() || step <= 0.0f)
        return;
    RigidBody* body = GetAttachedBody();
    btRigidBody* bt = body ? body->mBody.get() : nullptr;

    const Vec3 up = pose.mRotation * math::kUp;
    const Vec3 mount = pose.mPosition + pose.mRotation * (pose.mScale * mCenter);
    const float reach = mSuspensionDistance + mRadius;
    const float inertia = 0.5f * mMass * mRadius * mRadius;

    RaycastHit ground;
    const bool hit = physics.CastRay(mount, mount - up * reach, physics.GetCollisionMask(GetObject().GetLayer()),
                                     TriggerQuery::Ignore, bt, ground);
    if (!hit) {
        // In the air: the motor spins the wheel up, the brake and the bearings slow it down.
        mSuspensionLength = mSuspensionDistance;
        mCompression = 0.0f;
        mAngularVelocity += mMotorTorque / inertia * step;
        const float slowing = (mBrakeTorque / inertia + 0.5f) * step;
        mAngularVelocity =
            std::abs(mAngularVelocity) <= slowing ? 0.0f : mAngularVelocity - Sign(mAngularVelocity) * slowing;
        mRpm = mAngularVelocity * kRadiansPerSecondToRpm;
        mSpinAngle = std::fmod(mSpinAngle + glm::degrees(mAngularVelocity * step), 360.0f);
        return;
    }

    const float length = std::clamp(ground.mDistance - mRadius, 0.0f, mSuspensionDistance);
    const float compression = mSuspensionDistance - length;
    const float compressionSpeed = (compression - mCompression) / step;
    mCompression = compression;
    mSuspensionLength = length;

    const Vec3 normal = ground.mNormal;
    const Vec3 heading = math::AngleAxis(mSteerAngle, up) * (pose.mRotation * math::kForward);
    const Vec3 forward = math::SafeNormalize(math::ProjectOnPlane(heading, normal));
    const Vec3 sideways = glm::cross(normal, forward);

    mGrounded = true;
    mHit.mPoint = ground.mPoint;
    mHit.mNormal = normal;
    mHit.mForwardDir = forward;
    mHit.mSidewaysDir = sideways;
    mHit.mCollider = ground.mCollider;

    const bool pushes = bt && !body->mKinematic && (bt->isActive() || mMotorTorque != 0.0f);
    Vec3 contactVelocity = body ? body->GetPointVelocity(ground.mPoint) : Vec3(0.0f);
    RigidBody* groundBody = ground.GetRigidBody();
    if (groundBody && groundBody != body)
        contactVelocity -= groundBody->GetPointVelocity(ground.mPoint);
    const float rolling = glm::dot(contactVelocity, forward);
    const float sliding = glm::dot(contactVelocity, sideways);
    mAngularVelocity = rolling / mRadius;
    mRpm = mAngularVelocity * kRadiansPerSecondToRpm;
    mSpinAngle = std::fmod(mSpinAngle + glm::degrees(mAngularVelocity * step), 360.0f);

    const float load = std::max(0.0f, mSpring * compression + mDamper * compressionSpeed);
    mHit.mForce = load;
    mHit.mSidewaysSlip = sliding;
    mHit.mForwardSlip = 0.0f;
    if (!pushes)
        return;

    // The mass this wheel carries: what stops its share of the body within one step.
    const float gravity = std::max(glm::length(physics.GetGravity()), 1.0f);
    const float carried = load / gravity;
    const float grip = kTyreGrip * load;

    float along = mMotorTorque / mRadius;
    const float stopping = carried * std::abs(rolling) / step;
    if (mBrakeTorque > 0.0f) {
        const float brake = mBrakeTorque / mRadius;
        if (std::abs(rolling) > 1e-3f)
            along -= Sign(rolling) * std::min(brake, stopping);
        else
            along -= Sign(along) * std::min(brake, std::abs(along)); // held: the brake cancels the motor
    }
    along -= Sign(rolling) * std::min(kRollingResistance * load, stopping);
    float across = -sliding * carried / step * kSidewaysResponse;

    // The tyre's grip is shared between rolling and sideways forces (an ellipse of the two stiffnesses).
    const float alongLimit = grip * mForwardStiffness;
    const float acrossLimit = grip * mSidewaysStiffness;
    const float alongShare = alongLimit > 0.0f ? along / alongLimit : (along != 0.0f ? 1e9f : 0.0f);
    const float acrossShare = acrossLimit > 0.0f ? across / acrossLimit : (across != 0.0f ? 1e9f : 0.0f);
    mHit.mForwardSlip = alongShare;
    const float used = std::sqrt(alongShare * alongShare + acrossShare * acrossShare);
    if (used > 1.0f) {
        along = alongLimit > 0.0f ? along / used : 0.0f;
        across = acrossLimit > 0.0f ? across / used : 0.0f;
    }

    const Vec3 force = up * load + forward * along + sideways * across;
    const Vec3 arm = ground.mPoint - ToHc(bt->getWorldTransform().getOrigin());
    bt->applyForce(ToBt(force), ToBt(arm));
    if (mMotorTorque != 0.0f)
        bt->activate(true);
    if (groundBody && groundBody != body && groundBody->IsInWorld() && !groundBody->IsKinematic())
        groundBody->AddForceAtPosition(-force, ground.mPoint);
}

} // namespace hc
