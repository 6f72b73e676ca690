#pragma once

#include "engine/core/engine_service.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace hc {

/// The engine's virtual input: named float axes and named buttons, written by devices (keyboard, mouse,
/// gamepad, touch) or by on-screen controls, and read by name from game code.
///
/// Timing of a tick: devices write between ticks, game code reads during a tick. Axes and the held state
/// of buttons are levels: a write is visible at once and stays until the next write. The edges of a button
/// (went down, went up) belong to one tick: an edge written after the start of tick N-1 and before the
/// start of tick N reads true throughout tick N and is gone at the start of tick N+1. An edge written by
/// game code during a tick therefore shows in the following tick, never half-way through the current one.
/// A press and a release between two ticks (a quick tap) both show in the next tick, so no tap is lost.
class Input : public EngineService {
public:
    /// On-foot sideways movement (on-screen stick or keys), -1 left to 1 right.
    static constexpr std::string_view kHorizontalForMan = "HorizontalForMan";
    /// On-foot forward movement (on-screen stick or keys), -1 back to 1 forward.
    static constexpr std::string_view kVerticalForMan = "VerticalForMan";
    /// Sideways look movement of the frame (mouse motion or a touch area).
    static constexpr std::string_view kMouseX = "Mouse X";
    /// Upward look movement of the frame (mouse motion or a touch area).
    static constexpr std::string_view kMouseY = "Mouse Y";
    /// General sideways movement (arrow keys, free camera).
    static constexpr std::string_view kHorizontal = "Horizontal";
    /// General forward movement (arrow keys, free camera).
    static constexpr std::string_view kVertical = "Vertical";
    /// The button of the back key (escape on a desktop, back on a phone).
    static constexpr std::string_view kBackButton = "Back";

    /// Value of a named axis; 0 for an axis never written.
    float GetAxis(std::string_view name) const;
    /// Writes a named axis. A value that is not finite is refused with a warning and changes nothing.
    void SetAxis(std::string_view name, float value);

    /// True while a named button is held.
    bool GetButton(std::string_view name) const;
    /// True during the tick after the button went down (see the class comment for the exact window).
    bool GetButtonDown(std::string_view name) const;
    /// True during the tick after the button went up.
    bool GetButtonUp(std::string_view name) const;
    /// Writes the held state of a named button; a change from up to down (or back) records an edge.
    void SetButton(std::string_view name, bool held);

    /// True during the tick after the back key went down.
    bool GetBackKeyDown() const { return GetButtonDown(kBackButton); }
    /// Writes the held state of the back key.
    void SetBackKey(bool held) { SetButton(kBackButton, held); }
    /// A whole press of the back key (down and up), as a phone's back gesture delivers it.
    void TapBackKey();

    /// Lets every axis fall to 0 and every button go up (with up edges), e.g. when the window loses focus.
    void ReleaseAll();

    /// Start of the tick: the edges written since the previous tick start become this tick's edges.
    void OnTickStart() override;

private:
    struct ButtonState {
        bool mHeld = false;
        bool mDownPending = false; // written since the last tick start
        bool mUpPending = false;
        bool mDown = false; // what the current tick reads
        bool mUp = false;
    };

    // Transparent hashing lets lookups by string_view skip building a std::string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    template <class V> using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

    const ButtonState* FindButton(std::string_view name) const;

    NameMap<float> mAxes;
    NameMap<ButtonState> mButtons;
};

} // namespace hc
