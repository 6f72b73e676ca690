#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/ui_rect.h"

#include <glm/vec4.hpp>

#include <optional>

namespace hc {

/// Colour of UI elements: red, green, blue, alpha on the 0-to-1 scale. Values are kept as given (a
/// component above 1 saturates when drawn), so colours written as 0-to-255 numbers stay visible as such.
using UiColour = glm::vec4;

/// Base of the things drawn on a canvas (labels, images, buttons, dropdowns, scroll views). An element sits
/// on a scene object below a Canvas; the object's RectPose places it (an object without one fills its
/// parent's rectangle). Elements that take taps are what a hit-test can find.
class UiElement : public Component {
public:
    /// True when the element takes taps (buttons, dropdowns and scroll views do by default; a label or an
    /// image does when set to, to block taps to what lies below it).
    bool TakesTaps() const { return mTakesTaps; }
    /// Lets the element take taps or lets them pass through to what lies below.
    void SetTakesTaps(bool takesTaps) { mTakesTaps = takesTaps; }
    /// True when the element reacts to the player; elements without their own flag always do.
    virtual bool IsInteractable() const { return true; }
    /// True when a tap at the element would reach it now: active, enabled, taking taps and interactable.
    bool CanReceiveTaps() const;
    /// The element's rectangle on the engine's screen now; empty when the object is not below a canvas.
    std::optional<UiRect> GetScreenRect() const;

    // Pointer hooks. The pointer routing (UiPointer) calls them on the element a hit-test found, on the main
    // thread between ticks or during one; they may change any UI state and call game code.

    /// A finger or the mouse button went down on the element.
    virtual void OnPointerDown() {}
    /// The finger or button that went down on the element went up (wherever it is now).
    virtual void OnPointerUp() {}
    /// Down and up both landed on the element: a tap.
    virtual void OnTap() {}
    /// The pointer that went down on the element moved by a screen distance in pixels.
    virtual void OnDrag(Vec2 screenDelta) { (void)screenDelta; }

protected:
    /// Makes an element that takes taps or not by default.
    explicit UiElement(bool takesTaps) : mTakesTaps(takesTaps) {}

private:
    bool mTakesTaps;
};

} // namespace hc
