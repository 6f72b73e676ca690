#pragma once

#include "engine/core/scene_object.h"
#include "engine/math/math.h"

#include <cmath>

namespace hc {

/// World position, rotation and scale of a scene object as the physics world reads it.
struct PhysicsPose {
    Vec3 mPosition{0.0f};
    Quat mRotation = math::Identity();
    Vec3 mScale{1.0f};

    bool operator==(const PhysicsPose& other) const {
        return mPosition == other.mPosition && mRotation == other.mRotation && mScale == other.mScale;
    }

    /// True when every number is finite.
    bool IsFinite() const {
        return std::isfinite(mPosition.x) && std::isfinite(mPosition.y) && std::isfinite(mPosition.z) &&
               std::isfinite(mRotation.x) && std::isfinite(mRotation.y) && std::isfinite(mRotation.z) &&
               std::isfinite(mRotation.w) && std::isfinite(mScale.x) && std::isfinite(mScale.y) &&
               std::isfinite(mScale.z);
    }

    /// The pose of an object, composed down its parents in one walk. The world compares poses it read this
    /// way with poses it read the same way, so the result must not depend on anything but the object's tree.
    static PhysicsPose Of(const SceneObject& object) {
        PhysicsPose parent;
        if (const SceneObject* up = object.GetParent())
            parent = Of(*up);
        PhysicsPose pose;
        pose.mPosition = parent.mPosition + parent.mRotation * (parent.mScale * object.GetLocalPosition());
        pose.mRotation = parent.mRotation * object.GetLocalRotation();
        pose.mScale = parent.mScale * object.GetLocalScale();
        return pose;
    }
};

} // namespace hc
