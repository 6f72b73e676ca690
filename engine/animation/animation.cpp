#include "engine/animation/animation.h"

#include "engine/animation/animation_controller.h"
#include "engine/core/engine.h"

#include <vector>

namespace hc {

Animation::Animation(Engine& engine) : mEngine(engine) {
    for (Component* component : mEngine.GetAllComponents())
        if (auto* controller = dynamic_cast<AnimationController*>(component))
            Register(*controller);
}

void Animation::Register(AnimationController& controller) {
    if (controller.mRegistered)
        return;
    controller.mRegistered = true;
    mControllers.emplace_back(&controller);
}

void Animation::OnAnimate(float frameTime) {
    std::erase_if(mControllers, [](const Handle<AnimationController>& handle) { return handle.IsEmpty(); });

    // Controllers made by event handlers (clones) join the list now and start playing next frame; both
    // loops stop at the count taken here so that none of them gets an IK pass before its first advance.
    const size_t count = mControllers.size();
    auto live = [this](size_t i) -> AnimationController* {
        AnimationController* controller = mControllers[i].Get();
        if (!controller || !controller->IsActiveAndEnabled() || controller->IsBeingDestroyed() ||
            !mEngine.IsInLoadedScene(controller->GetObject()))
            return nullptr;
        return controller;
    };
    for (size_t i = 0; i < count; ++i)
        if (AnimationController* controller = live(i)) {
            controller->Advance(frameTime);
            controller->DispatchEvents();
        }
    for (size_t i = 0; i < count; ++i)
        if (AnimationController* controller = live(i))
            controller->RunIkPasses();
}

} // namespace hc
