#include "engine/ui/dropdown.h"

#include "engine/core/scene_object.h"

#include <algorithm>

namespace hc {

void Dropdown::SetInteractable(bool interactable) {
    mInteractable = interactable;
    if (!interactable)
        Close();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    mOptions.insert(mOptions.end(), options.begin(), options.end());
}

void Dropdown::ClearOptions() {
    mOptions.clear();
    mValue = 0;
}

int Dropdown::Clamp(int value) const {
    return mOptions.empty() ? 0 : std::clamp(value, 0, static_cast<int>(mOptions.size()) - 1);
}

void Dropdown::SetValue(int value) {
    const int clamped = Clamp(value);
    if (clamped == mValue)
        return;
    mValue = clamped;
    mValueChanged.Invoke(&GetObject(), "dropdown value change", clamped);
}

void Dropdown::SetValueWithoutNotify(int value) { mValue = Clamp(value); }

std::string Dropdown::GetCaption() const {
    return mOptions.empty() ? std::string() : mOptions[static_cast<size_t>(mValue)];
}

void Dropdown::Open() {
    if (CanReceiveTaps())
        mOpen = true;
}

void Dropdown::Choose(int value) {
    // Closed first: a listener that reads IsOpen, or hides the dropdown, sees the list already gone.
    Close();
    SetValue(value);
}

void Dropdown::OnTap() {
    if (mOpen)
        Close();
    else
        Open();
}

} // namespace hc
