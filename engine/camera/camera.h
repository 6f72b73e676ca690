#pragma once

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/math/math.h"
#include "engine/math/ray.h"

#include <glm/mat4x4.hpp>

#include <array>

namespace hc {

class Engine;

/// The view volume of a camera at one moment, for testing bounds against it without rebuilding the
/// camera's pose for every test.
struct ViewFrustum {
    /// World position of the camera.
    Vec3 mPosition{0.0f};
    /// World to view (x right, y up, z forward).
    Quat mInverseRotation = math::Identity();
    /// Distance of the near limit.
    float mNear = 0.3f;
    /// Distance of the far limit.
    float mFar = 1000.0f;
    /// Cosine and sine of half the vertical field of view.
    float mCosHalfVertical = 1.0f, mSinHalfVertical = 0.0f;
    /// Cosine and sine of half the horizontal field of view.
    float mCosHalfHorizontal = 1.0f, mSinHalfHorizontal = 0.0f;

    /// True when any part of the sphere lies between the near and far limits and inside the four sides.
    bool IntersectsSphere(const Vec3& centre, float radius) const;
};

/// A camera on its object: looks along the object's forward (+Z) with +Y up and +X right. Its field of
/// view is vertical, its aspect ratio follows the engine's screen size. Per-layer cull distances limit
/// how far objects of each layer are seen (0 means the far limit).
class Camera : public Component {
public:
    /// Table of per-layer cull distances.
    using CullDistances = std::array<float, Layers::kCount>;

    /// Tag that marks the main camera.
    static constexpr const char* kMainCameraTag = "MainCamera";

    /// Vertical field of view in degrees.
    float GetFieldOfView() const { return mFieldOfView; }
    /// Sets the vertical field of view (degrees, strictly between 0 and 180).
    void SetFieldOfView(float degrees);
    /// Distance of the near limit.
    float GetNearLimit() const { return mNear; }
    /// Sets the near limit (positive, below the far limit).
    void SetNearLimit(float distance);
    /// Distance of the far limit.
    float GetFarLimit() const { return mFar; }
    /// Sets the far limit (beyond the near limit).
    void SetFarLimit(float distance);

    /// The per-layer cull distances as set (0 entries mean the far limit).
    const CullDistances& GetLayerCullDistances() const { return mCullDistances; }
    /// Replaces the per-layer cull distances (0 or negative: the far limit).
    void SetLayerCullDistances(const CullDistances& distances) { mCullDistances = distances; }
    /// Distance up to which objects of a layer are seen: its table entry, or the far limit for 0, and
    /// never beyond the far limit.
    float GetCullDistance(int layer) const;

    /// Width over height of the engine's screen (1 for a screen without height).
    float GetAspect() const;
    /// World-to-view matrix (view space: +X right, +Y up, +Z forward).
    glm::mat4 GetViewMatrix() const;
    /// View-to-clip matrix (left-handed, depth -1 at the near limit to 1 at the far limit).
    glm::mat4 GetProjectionMatrix() const;
    /// The view volume at the camera's current pose.
    ViewFrustum GetFrustum() const;

    /// Screen position of a world point: pixels from the bottom-left corner, z = distance along the
    /// view's forward (negative behind the camera).
    Vec3 WorldToScreen(const Vec3& point) const;
    /// World point at pixel (x, y) from the bottom-left corner and screen.z metres along the view's forward.
    Vec3 ScreenToWorld(const Vec3& screen) const;
    /// Ray from the near limit through a pixel (from the bottom-left corner).
    Ray ScreenPointToRay(const Vec2& pixel) const;

    /// True when this camera sees a bounding sphere of an object on the given layer: inside the view
    /// volume, with its centre within the layer's cull distance.
    bool Sees(const Vec3& centre, float radius, int layer) const;

    /// First enabled camera on an active object tagged "MainCamera", else the first enabled camera; null
    /// when there is none.
    static Camera* FindMain(const Engine& engine);

protected:
    /// Joins the visibility service, if the engine has one.
    void OnCreate() override;

private:
    friend class Visibility;

    /// Tangent of half the vertical field of view.
    float TanHalfVertical() const;

    float mFieldOfView = 60.0f;
    float mNear = 0.3f;
    float mFar = 1000.0f;
    CullDistances mCullDistances{};
    bool mRegistered = false;
};

} // namespace hc
