#include "engine/physics/rigid_body.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace hc {

using bullet::IsFinite;
using bullet::ToBt;
using bullet::ToHc;

namespace {

void WarnNoPhysics(const SceneObject& object) {
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    Log::Warning("rigid bodies and colliders need the Physics service; '" + object.GetName() + "' stays out of physics",
                 &object);
}

} // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (mPhysics)
        mPhysics->Unregister(*this);
}

void RigidBody::OnEnable() {
    if (Physics* physics = GetEngine().GetService<Physics>())
        physics->Register(*this);
    else
        WarnNoPhysics(GetObject());
}

void RigidBody::OnDisable() {
    if (mPhysics)
        mPhysics->Unregister(*this);
}

void RigidBody::RefuseNonFinite(const char* what) const {
    Log::Error("RigidBody on '" + GetObject().GetName() + "': " + what + " refused", &GetObject());
}

void RigidBody::MarkMassDirty() {
    mMassDirty = true;
    if (mPhysics)
        mPhysics->mDirty = true;
}

void RigidBody::ResetToLastFiniteState(const char* what) {
    SceneObject& object = GetObject();
    Log::Error("RigidBody on '" + object.GetName() + "': non-finite " + what + "; reset to its last finite state",
               &object);
    object.SetPositionAndRotation(mLastFinitePose.mPosition, mLastFinitePose.mRotation);
    // A non-finite scale would be found again at the next step: the object takes back the last scale the
    // world was given, which was finite.
    if (const Vec3 scale = object.GetLocalScale();
        !std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z)) {
        const Vec3 parentScale = object.GetParent() ? object.GetParent()->GetLossyScale() : Vec3(1.0f);
        const auto local = [](float world, float parent) {
            return parent != 0.0f && std::isfinite(parent) ? world / parent : world;
        };
        object.SetLocalScale(Vec3(local(mWrittenPose.mScale.x, parentScale.x),
                                  local(mWrittenPose.mScale.y, parentScale.y),
                                  local(mWrittenPose.mScale.z, parentScale.z)));
    }
    mForce = Vec3(0.0f);
    mTorque = Vec3(0.0f);
    mCurrentPose = mPreviousPose = mLastFinitePose;
    if (!mBody) {
        mVelocity = mLastFiniteVelocity;
        mAngularVelocity = mLastFiniteAngularVelocity;
        return;
    }
    const Quat& rotation = mLastFinitePose.mRotation;
    const btTransform transform(ToBt(rotation), ToBt(mLastFinitePose.mPosition + rotation * mCenterOfMass));
    mBody->setWorldTransform(transform);
    mBody->setInterpolationWorldTransform(transform);
    mBody->setLinearVelocity(mKinematic ? btVector3(0, 0, 0) : ToBt(mLastFiniteVelocity));
    mBody->setAngularVelocity(mKinematic ? btVector3(0, 0, 0) : ToBt(mLastFiniteAngularVelocity));
    mBody->clearForces();
    mWrittenPose = PhysicsPose::Of(object);
}

// ---------------------------------------------------------------------------------------------------------
// Settings

void RigidBody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        RefuseNonFinite("a mass that is not finite and positive");
        return;
    }
    mMass = mass;
    MarkMassDirty();
}

void RigidBody::SetDrag(float drag) {
    if (!std::isfinite(drag)) {
        RefuseNonFinite("non-finite drag");
        return;
    }
    mDrag = std::max(0.0f, drag);
}

void RigidBody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag)) {
        RefuseNonFinite("non-finite angular drag");
        return;
    }
    mAngularDrag = std::max(0.0f, drag);
}

void RigidBody::SetUseGravity(bool useGravity) {
    if (mUseGravity == useGravity)
        return;
    mUseGravity = useGravity;
    MarkMassDirty();
    if (mBody && useGravity)
        mBody->activate(true);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (mKinematic == kinematic)
        return;
    mKinematic = kinematic;
    if (mPhysics)
        mPhysics->ReAdd(*this); // at once: callers read velocities and push the body right after
}

void RigidBody::SetInterpolation(bool interpolate) { mInterpolation = interpolate; }

void RigidBody::SetDetectCollisions(bool detect) {
    if (mDetectCollisions == detect)
        return;
    mDetectCollisions = detect;
    MarkMassDirty(); // the filters are set with the mass
}

void RigidBody::ApplyConstraints() {
    if (!mBody)
        return;
    auto free = [this](BodyConstraints axis) { return HasConstraints(mConstraints, axis) ? 0.0f : 1.0f; };
    mBody->setLinearFactor(btVector3(free(BodyConstraints::FreezePositionX), free(BodyConstraints::FreezePositionY),
                                     free(BodyConstraints::FreezePositionZ)));
    mBody->setAngularFactor(btVector3(free(BodyConstraints::FreezeRotationX), free(BodyConstraints::FreezeRotationY),
                                      free(BodyConstraints::FreezeRotationZ)));
    mBody->setLinearVelocity(ToBt(MaskLinear(ToHc(mBody->getLinearVelocity()))));
    mBody->setAngularVelocity(ToBt(MaskAngular(ToHc(mBody->getAngularVelocity()))));
}

void RigidBody::SetConstraints(BodyConstraints constraints) {
    mConstraints = constraints;
    mVelocity = MaskLinear(mVelocity);
    mAngularVelocity = MaskAngular(mAngularVelocity);
    ApplyConstraints();
    if (mBody)
        mBody->activate(true);
}

Vec3 RigidBody::MaskLinear(const Vec3& v) const {
    return {HasConstraints(mConstraints, BodyConstraints::FreezePositionX) ? 0.0f : v.x,
            HasConstraints(mConstraints, BodyConstraints::FreezePositionY) ? 0.0f : v.y,
            HasConstraints(mConstraints, BodyConstraints::FreezePositionZ) ? 0.0f : v.z};
}

Vec3 RigidBody::MaskAngular(const Vec3& v) const {
    return {HasConstraints(mConstraints, BodyConstraints::FreezeRotationX) ? 0.0f : v.x,
            HasConstraints(mConstraints, BodyConstraints::FreezeRotationY) ? 0.0f : v.y,
            HasConstraints(mConstraints, BodyConstraints::FreezeRotationZ) ? 0.0f : v.z};
}

void RigidBody::SetSolverIterations(int iterations) {
    mSolverIterations = std::max(1, iterations);
    if (mPhysics) {
        mPhysics->mSolverDirty = true;
        mPhysics->mDirty = true;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Velocities

Vec3 RigidBody::GetVelocity() const { return mBody ? ToHc(mBody->getLinearVelocity()) : mVelocity; }

Vec3 RigidBody::GetAngularVelocity() const { return mBody ? ToHc(mBody->getAngularVelocity()) : mAngularVelocity; }

void RigidBody::SetVelocity(const Vec3& velocity) {
    if (!IsFinite(velocity)) {
        ResetToLastFiniteState("velocity");
        return;
    }
    if (!mBody) {
        mVelocity = MaskLinear(velocity);
        return;
    }
    if (mKinematic)
        return; // a kinematic body's velocity comes from its moves
    mBody->setLinearVelocity(ToBt(MaskLinear(velocity)));
    if (velocity != Vec3(0.0f))
        mBody->activate(true);
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
    if (!IsFinite(velocity)) {
        ResetToLastFiniteState("angular velocity");
        return;
    }
    if (!mBody) {
        mAngularVelocity = MaskAngular(velocity);
        return;
    }
    if (mKinematic)
        return;
    mBody->setAngularVelocity(ToBt(MaskAngular(velocity)));
    if (velocity != Vec3(0.0f))
        mBody->activate(true);
}

Vec3 RigidBody::GetWorldCenterOfMass() const {
    if (mBody)
        return ToHc(mBody->getWorldTransform().getOrigin());
    const SceneObject& object = GetObject();
    return object.GetPosition() + object.GetRotation() * mCenterOfMass;
}

Vec3 RigidBody::GetPointVelocity(const Vec3& worldPoint) const {
    return GetVelocity() + glm::cross(GetAngularVelocity(), worldPoint - GetWorldCenterOfMass());
}

Vec3 RigidBody::GetCenterOfMass() const {
    if (mPhysics)
        mPhysics->Flush(); // the automatic centre follows colliders that may not be placed yet
    return mCenterOfMass;
}

void RigidBody::SetCenterOfMass(const Vec3& center) {
    if (!IsFinite(center)) {
        RefuseNonFinite("non-finite centre of mass");
        return;
    }
    mAutoCenterOfMass = false;
    mCenterOfMass = center;
    MarkMassDirty();
}

void RigidBody::ResetCenterOfMass() {
    mAutoCenterOfMass = true;
    MarkMassDirty();
}

// ---------------------------------------------------------------------------------------------------------
// Forces

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (!IsFinite(force)) {
        RefuseNonFinite("non-finite force");
        return;
    }
    if (mKinematic)
        return;
    switch (mode) {
    case ForceMode::Force:
        mForce += force;
        break;
    case ForceMode::Acceleration:
        mForce += force * mMass;
        break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
        const Vec3 impulse = mode == ForceMode::Impulse ? force : force * mMass;
        if (mBody) {
            mBody->applyCentralImpulse(ToBt(impulse));
            mBody->activate(true);
        } else {
            mVelocity += MaskLinear(impulse / mMass);
        }
        break;
    }
    }
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!IsFinite(force) || !IsFinite(worldPoint)) {
        RefuseNonFinite("non-finite force or point");
        return;
    }
    if (mKinematic)
        return;
    const Vec3 arm = worldPoint - GetWorldCenterOfMass();
    switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
        const Vec3 f = mode == ForceMode::Force ? force : force * mMass;
        mForce += f;
        mTorque += glm::cross(arm, f);
        break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
        const Vec3 impulse = mode == ForceMode::Impulse ? force : force * mMass;
        if (mBody) {
            mBody->applyImpulse(ToBt(impulse), ToBt(arm));
            mBody->activate(true);
        } else {
            mVelocity += MaskLinear(impulse / mMass);
        }
        break;
    }
    }
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!IsFinite(torque)) {
        RefuseNonFinite("non-finite torque");
        return;
    }
    if (mKinematic)
        return;
    switch (mode) {
    case ForceMode::Force:
        mTorque += torque;
        break;
    case ForceMode::Acceleration:
        // Torque that gives this angular acceleration: the inertia tensor times it.
        if (mBody)
            mTorque += ToHc(mBody->getInvInertiaTensorWorld().inverse() * ToBt(torque));
        break;
    case ForceMode::Impulse:
        if (mBody) {
            mBody->applyTorqueImpulse(ToBt(torque));
            mBody->activate(true);
        }
        break;
    case ForceMode::VelocityChange:
        if (mBody) {
            mBody->setAngularVelocity(mBody->getAngularVelocity() + ToBt(MaskAngular(torque)));
            mBody->activate(true);
        } else {
            mAngularVelocity += MaskAngular(torque);
        }
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sleep and poses

bool RigidBody::IsSleeping() const { return mBody && mBody->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::Sleep() {
    if (!mBody || mKinematic)
        return;
    mBody->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    mBody->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    mBody->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
    if (mBody)
        mBody->activate(true);
}

BodyPose RigidBody::GetInterpolatedPose(float alpha) const {
    if (!mInterpolation)
        return mCurrentPose;
    const float t = math::Clamp01(alpha);
    return {mPreviousPose.mPosition + (mCurrentPose.mPosition - mPreviousPose.mPosition) * t,
            math::Slerp(mPreviousPose.mRotation, mCurrentPose.mRotation, t)};
}

} // namespace hc
