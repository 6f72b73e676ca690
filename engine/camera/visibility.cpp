#include "engine/camera/visibility.h"

#include "engine/camera/renderer.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace hc {

Visibility::Visibility(Engine& engine) : mEngine(engine) {
    for (Component* component : mEngine.GetAllComponents()) {
        if (auto* camera = dynamic_cast<Camera*>(component))
            Register(*camera);
        else if (auto* renderer = dynamic_cast<Renderer*>(component))
            Register(*renderer);
    }
}

void Visibility::Register(Camera& camera) {
    if (camera.mRegistered)
        return;
    camera.mRegistered = true;
    mCameras.emplace_back(&camera);
}

void Visibility::Register(Renderer& renderer) {
    if (renderer.mRegistered)
        return;
    renderer.mRegistered = true;
    mRenderers.emplace_back(&renderer);
}

void Visibility::OnVisibility() {
    std::erase_if(mCameras, [](const Handle<Camera>& handle) { return handle.IsEmpty(); });
    std::erase_if(mRenderers, [](const Handle<Renderer>& handle) { return handle.IsEmpty(); });

    // Camera poses are fixed for the pass: hooks run below may move cameras, which counts next frame.
    mViews.clear();
    for (const Handle<Camera>& handle : mCameras) {
        const Camera* camera = handle.Get();
        if (camera && camera->IsActiveAndEnabled() && !camera->IsBeingDestroyed() &&
            mEngine.IsInLoadedScene(camera->GetObject()))
            mViews.push_back({camera, camera->GetFrustum()});
    }

    // Renderers made by the hooks join at the next pass.
    const size_t count = mRenderers.size();
    for (size_t i = 0; i < count; ++i) {
        Renderer* renderer = mRenderers[i].Get();
        if (!renderer)
            continue;
        const bool seen = IsSeen(*renderer);
        if (seen != renderer->mVisible)
            Notify(*renderer, seen);
    }
}

bool Visibility::IsSeen(const Renderer& renderer) const {
    const SceneObject& object = renderer.GetObject();
    if (!renderer.IsActiveAndEnabled() || renderer.IsBeingDestroyed() || !mEngine.IsInLoadedScene(object))
        return false;
    const Vec3 centre = renderer.GetBoundsCentre();
    const float radius = renderer.GetBoundingRadius();
    const int layer = object.GetLayer();
    for (const CameraView& view : mViews) {
        // The cull distance is measured to the centre, so a large object does not linger past it.
        if (glm::distance(view.mFrustum.mPosition, centre) > view.mCamera->GetCullDistance(layer))
            continue;
        if (view.mFrustum.IntersectsSphere(centre, radius))
            return true;
    }
    return false;
}

void Visibility::Notify(Renderer& renderer, bool visible) {
    renderer.mVisible = visible;
    SceneObject& object = renderer.GetObject();
    // RunHook skips components that are disabled, on a hidden object or being destroyed; components
    // added by a hook are not told about a change that happened before they existed.
    const size_t count = object.GetComponentCount();
    for (size_t i = 0; i < count && i < object.GetComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i);
        if (visible)
            mEngine.RunHook(*component, "became-visible hook", [component] { component->OnBecameVisible(); });
        else
            mEngine.RunHook(*component, "became-invisible hook", [component] { component->OnBecameInvisible(); });
    }
}

} // namespace hc
