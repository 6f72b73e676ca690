#pragma once

#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace hc {

class Engine;
class UiElement;

/// Routes one pointer (a finger, or the mouse) to the UI: down hit-tests the screen point and holds on to
/// the element found, moves drag it, and up releases it and taps it when the pointer is still over it.
/// The window feeds it from device events between ticks; tests feed it directly. Points are in pixels
/// with the origin at the bottom-left (UiLayout::FlipY converts window points).
class UiPointer {
public:
    /// A pointer for the UI of this engine.
    explicit UiPointer(Engine& engine) : mEngine(engine) {}

    /// The pointer went down; returns the element it landed on (null when none took it).
    UiElement* Down(Vec2 point);
    /// The pointer moved while down: the element it went down on gets the movement as a drag.
    void Move(Vec2 point);
    /// The pointer went up: the element it went down on is released, and tapped when the point is still on
    /// it (a press that slides off is no tap).
    void Up(Vec2 point);
    /// The element the pointer is down on, or null.
    UiElement* GetPressed() const { return mPressed.Get(); }

private:
    Engine& mEngine;
    Handle<UiElement> mPressed;
    Vec2 mLastPoint{0.0f, 0.0f};
};

} // namespace hc
