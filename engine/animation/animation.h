#pragma once

#include "engine/core/engine_service.h"
#include "engine/core/handle.h"

#include <cstddef>
#include <vector>

namespace hc {

class AnimationController;
class Engine;

/// The animation service. After the late hooks of each tick it advances every animation controller that
/// is enabled on an active object (transitions, fades, normalised time), calls the operations bound to
/// the events whose moment was passed this frame, then runs the IK pass: for each layer with the IK pass
/// on, every component of the controller's object gets OnIkPass(layer) and may set the IK goals.
class Animation final : public EngineService {
public:
    /// Starts the service; controllers that already exist join it.
    explicit Animation(Engine& engine);

    /// Advances the controllers by the scaled frame time, dispatches events, then runs the IK passes.
    void OnAnimate(float frameTime) override;

    /// Number of controllers the service knows (destroyed ones are dropped at the next frame).
    size_t GetControllerCount() const { return mControllers.size(); }

private:
    friend class AnimationController;

    /// Adds a controller (once); controllers call it at creation.
    void Register(AnimationController& controller);

    Engine& mEngine;
    std::vector<Handle<AnimationController>> mControllers; // creation order
};

} // namespace hc
