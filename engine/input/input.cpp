#include "engine/input/input.h"

#include "engine/log/log.h"

#include <cmath>

namespace hc {

float Input::GetAxis(std::string_view name) const {
    const auto found = mAxes.find(name);
    return found == mAxes.end() ? 0.0f : found->second;
}

void Input::SetAxis(std::string_view name, float value) {
    // A NaN from a device driver or a division in an on-screen control would otherwise spread through
    // every movement and camera computation that reads the axis.
    if (!std::isfinite(value)) {
        Log::Warning("input axis '" + std::string(name) + "' refused a value that is not a number");
        return;
    }
    const auto found = mAxes.find(name);
    if (found != mAxes.end())
        found->second = value;
    else
        mAxes.emplace(std::string(name), value);
}

const Input::ButtonState* Input::FindButton(std::string_view name) const {
    const auto found = mButtons.find(name);
    return found == mButtons.end() ? nullptr : &found->second;
}

bool Input::GetButton(std::string_view name) const {
    const ButtonState* state = FindButton(name);
    return state && state->mHeld;
}

bool Input::GetButtonDown(std::string_view name) const {
    const ButtonState* state = FindButton(name);
    return state && state->mDown;
}

bool Input::GetButtonUp(std::string_view name) const {
    const ButtonState* state = FindButton(name);
    return state && state->mUp;
}

void Input::SetButton(std::string_view name, bool held) {
    auto found = mButtons.find(name);
    if (found == mButtons.end())
        found = mButtons.emplace(std::string(name), ButtonState{}).first;
    ButtonState& state = found->second;
    // Repeated writes of the same state (key repeat, a control writing every frame) are not new edges.
    if (state.mHeld == held)
        return;
    state.mHeld = held;
    if (held)
        state.mDownPending = true;
    else
        state.mUpPending = true;
}

void Input::TapBackKey() {
    SetBackKey(true);
    SetBackKey(false);
}

void Input::ReleaseAll() {
    for (auto& [name, value] : mAxes)
        value = 0.0f;
    for (auto& [name, state] : mButtons)
        if (state.mHeld) {
            state.mHeld = false;
            state.mUpPending = true;
        }
}

void Input::OnTickStart() {
    for (auto& [name, state] : mButtons) {
        state.mDown = state.mDownPending;
        state.mUp = state.mUpPending;
        state.mDownPending = false;
        state.mUpPending = false;
    }
}

} // namespace hc
