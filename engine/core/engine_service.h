#pragma once

namespace hc {

class SceneObject;

/// A platform service plugged into the engine's tick (physics, animation, rendering, host bridge...).
/// Each hook runs at its place in the tick; the default does nothing.
class EngineService {
public:
    virtual ~EngineService() = default;

    /// First thing in a tick: read devices into the input state.
    virtual void OnTickStart() {}
    /// Inside each physics step, after the components' physics-step hooks: advance the simulation by step.
    virtual void OnSimulate(float step) { (void)step; }
    /// Inside each physics step, after the simulation: deliver buffered contacts and triggers.
    virtual void OnAfterSimulate() {}
    /// After the late hooks: animation states, events and the IK pass.
    virtual void OnAnimate(float frameTime) { (void)frameTime; }
    /// After animation: which renderers cameras see.
    virtual void OnVisibility() {}
    /// After the destruction queue: draw the frame (windowed runs only).
    virtual void OnDraw() {}
    /// Just before a scene object is deleted (its components' destroy hooks have run).
    virtual void OnObjectDestroyed(SceneObject& object) { (void)object; }
};

} // namespace hc
