#include "engine/ui/button.h"

#include "engine/core/scene_object.h"

namespace hc {

void Button::SetInteractable(bool interactable) {
    mInteractable = interactable;
    if (!interactable)
        Release();
}

bool Button::Click() {
    if (!CanReceiveTaps())
        return false;
    mClick.Invoke(&GetObject(), "button click");
    return true;
}

void Button::Press() {
    if (mHeld || !CanReceiveTaps())
        return;
    mHeld = true;
    mPress.Invoke(&GetObject(), "button press");
}

void Button::Release() {
    // Not gated on CanReceiveTaps: a button that was hidden or locked while held must still let go.
    if (!mHeld)
        return;
    mHeld = false;
    mRelease.Invoke(&GetObject(), "button release");
}

void Button::OnDisable() { Release(); }

} // namespace hc
