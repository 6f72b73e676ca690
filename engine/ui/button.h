#pragma once

#include "engine/ui/ui_element.h"
#include "engine/ui/ui_event.h"

namespace hc {

/// A button. A tap runs its click listeners; holding it runs its press listeners when it goes down and its
/// release listeners when it comes up (hold-to-fire controls use these). A button that is hidden, disabled
/// or not interactable ignores taps and presses. Usually it shares its object with a UiImage that draws it.
class Button : public UiElement {
public:
    /// An interactable button with no listeners.
    Button() : UiElement(true) {}

    /// True when the button reacts to taps (true by default).
    bool IsInteractable() const override { return mInteractable; }
    /// Lets the button react or not; turning it off while held releases it.
    void SetInteractable(bool interactable);

    /// Listeners of a tap (or of Click).
    UiEvent<>& ClickEvent() { return mClick; }
    /// Listeners of the button going down.
    UiEvent<>& PressEvent() { return mPress; }
    /// Listeners of the button coming up after it went down.
    UiEvent<>& ReleaseEvent() { return mRelease; }

    /// Does what a tap does: runs the click listeners when the button is active, enabled and interactable.
    /// Returns true when they ran.
    bool Click();
    /// Holds the button down (ignored when it cannot receive taps or is held already).
    void Press();
    /// Lets a held button come up.
    void Release();
    /// True between Press and Release.
    bool IsHeld() const { return mHeld; }

    /// Pointer down: Press.
    void OnPointerDown() override { Press(); }
    /// Pointer up: Release.
    void OnPointerUp() override { Release(); }
    /// Tap: Click.
    void OnTap() override { Click(); }

protected:
    /// Hiding or disabling a held button releases it, so a hold never outlives the control that started it.
    void OnDisable() override;

private:
    UiEvent<> mClick;
    UiEvent<> mPress;
    UiEvent<> mRelease;
    bool mInteractable = true;
    bool mHeld = false;
};

} // namespace hc
