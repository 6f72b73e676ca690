#pragma once

#include "engine/core/handle.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/ui_event.h"
#include "game/common/mono_singleton.h"

namespace hc::game {

/// Drives the language dropdown: at its first frame it offers "简体中文" and "English", selects the current
/// language and from then on switches the language whenever the player picks an option. The choice lasts for
/// the run; it is not stored.
///
/// Scene set-up: with `global` set (the base's default) the component's whole object tree survives scene
/// loads and a second instance in a later scene removes its own object; a menu that can be loaded again
/// should clear `global` so that each copy of the menu drives its own dropdown.
class FirstEnterGameSelectLan : public MyAd::MonoSingleton<FirstEnterGameSelectLan> {
public:
    /// The dropdown to drive (configuration).
    Handle<Dropdown> LanguageDropdown;

    /// The dropdown's value-changed listener: makes index the current language.
    void OnValueChange(int index);

protected:
    /// Fills the dropdown, listens to it and selects the current language. Throws when the dropdown or the
    /// LocalizationManager is missing (configuration errors).
    void OnFirstFrame() override;
    /// Stops listening to the dropdown.
    void OnDestroy() override;

private:
    UiListenerId mListener = 0;
};

} // namespace hc::game
