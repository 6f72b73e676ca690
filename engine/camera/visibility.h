#pragma once

#include "engine/camera/camera.h"
#include "engine/core/engine_service.h"
#include "engine/core/handle.h"

#include <vector>

namespace hc {

class Engine;
class Renderer;

/// The visibility service. After animation in each tick (headless runs too) it decides for every
/// renderer whether some enabled camera on an active object sees its bounding sphere (inside the view
/// volume and within the camera's cull distance for the renderer's layer). When that changes, every
/// component of the renderer's object gets OnBecameVisible or OnBecameInvisible, once per change. A
/// disabled renderer, or one on a hidden object, counts as not seen.
class Visibility final : public EngineService {
public:
    /// Starts the service; cameras and renderers that already exist join it.
    explicit Visibility(Engine& engine);

    /// Works out what the cameras see and sends the hooks for the changes.
    void OnVisibility() override;

    /// The renderers known to the service, in creation order (destroyed ones read as empty until the
    /// next pass); the window front end draws the visible ones.
    const std::vector<Handle<Renderer>>& GetRenderers() const { return mRenderers; }

private:
    friend class Camera;
    friend class Renderer;

    struct CameraView {
        const Camera* mCamera = nullptr;
        ViewFrustum mFrustum;
    };

    /// Adds a camera or renderer (once); they call it at creation.
    void Register(Camera& camera);
    void Register(Renderer& renderer);
    /// Records a change and runs the hook on every component of the renderer's object.
    void Notify(Renderer& renderer, bool visible);
    bool IsSeen(const Renderer& renderer) const;

    Engine& mEngine;
    std::vector<Handle<Camera>> mCameras;
    std::vector<Handle<Renderer>> mRenderers;
    std::vector<CameraView> mViews; // this pass's enabled cameras; kept to reuse its storage
};

} // namespace hc
