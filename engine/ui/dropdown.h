#pragma once

#include "engine/ui/ui_element.h"
#include "engine/ui/ui_event.h"

#include <string>
#include <vector>

namespace hc {

/// A dropdown: a list of option texts and the index of the chosen one. A tap opens or closes the list; the
/// drawing shows the open list below the element and calls Choose for the option picked. Value-changed
/// listeners hear of a new value only when it differs from the previous one.
class Dropdown : public UiElement {
public:
    /// An interactable dropdown with no options.
    Dropdown() : UiElement(true) {}

    /// True when the dropdown reacts to taps (true by default).
    bool IsInteractable() const override { return mInteractable; }
    /// Lets the dropdown react or not; turning it off closes the list.
    void SetInteractable(bool interactable);

    /// The option texts, in order.
    const std::vector<std::string>& GetOptions() const { return mOptions; }
    /// Appends options; the value stays.
    void AddOptions(const std::vector<std::string>& options);
    /// Removes every option; the value becomes 0 without notifying (as there is nothing to choose).
    void ClearOptions();

    /// Index of the chosen option (0 when there are no options).
    int GetValue() const { return mValue; }
    /// Chooses an option, kept within the options (0 when there are none); the listeners are notified when
    /// the value changed.
    void SetValue(int value);
    /// Chooses an option like SetValue without notifying anyone (for code that syncs the dropdown to state).
    void SetValueWithoutNotify(int value);
    /// Text of the chosen option; empty when there are no options.
    std::string GetCaption() const;
    /// Listeners of a value change; they receive the new value.
    UiEvent<int>& ValueChangedEvent() { return mValueChanged; }

    /// True while the option list is open.
    bool IsOpen() const { return mOpen; }
    /// Opens the option list (ignored when the dropdown cannot receive taps).
    void Open();
    /// Closes the option list.
    void Close() { mOpen = false; }
    /// Picks an option from the open list as a tap on it would: SetValue, then close.
    void Choose(int value);

    /// Tap: opens a closed list, closes an open one.
    void OnTap() override;

protected:
    /// A hidden dropdown does not keep its list open.
    void OnDisable() override { Close(); }

private:
    int Clamp(int value) const;

    std::vector<std::string> mOptions;
    UiEvent<int> mValueChanged;
    int mValue = 0;
    bool mInteractable = true;
    bool mOpen = false;
};

} // namespace hc
