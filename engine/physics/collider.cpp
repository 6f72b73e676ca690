#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics.h"

#include <btBulletCollisionCommon.h>

namespace hc {

Collider::Collider() = default;

Collider::~Collider() {
    if (mPhysics)
        mPhysics->Unregister(*this);
}

void Collider::OnEnable() {
    if (Physics* physics = GetEngine().GetService<Physics>()) {
        physics->Register(*this);
        return;
    }
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("colliders need the Physics service; '" + GetObject().GetName() + "' stays out of physics",
                     &GetObject());
    }
}

void Collider::OnDisable() {
    if (mPhysics)
        mPhysics->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (mTrigger == trigger)
        return;
    mTrigger = trigger;
    if (mPhysics) {
        mUnresolved = true;
        mPhysics->mDirty = true;
    }
}

void Collider::SetCenter(const Vec3& center) {
    if (!bullet::IsFinite(center)) {
        RefuseNonFinite("centre");
        return;
    }
    mCenter = center;
    if (mPhysics) {
        mUnresolved = true;
        mPhysics->mDirty = true;
    }
}

void Collider::MarkShapeChanged() {
    mShapeDirty = true;
    if (mPhysics) {
        mUnresolved = true;
        mPhysics->mDirty = true;
    }
}

void Collider::RefuseNonFinite(std::string_view what) const {
    Log::Error(GetTypeName() + " on '" + GetObject().GetName() + "': non-finite " + std::string(what) + " refused",
               &GetObject());
}

const std::string& Collider::GetTag() const { return GetObject().GetTag(); }

bool Collider::CompareTag(std::string_view tag) const { return GetObject().CompareTag(tag); }

int Collider::GetLayer() const { return GetObject().GetLayer(); }

bool Collider::IsInWorld() const { return mPhysics && !mUnresolved && !mOutOfWorld; }

} // namespace hc
