#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_event.h"

#include <string>

namespace hc::game {

class LocalizationManager;

/// Shows the text of a table key in the current language on the text label of its own scene object, and
/// follows every language change while it is enabled. A backslash followed by the letter n in the table's
/// text becomes a line break. A disabled label misses language changes and catches up when enabled again.
class LocalizationManagerHelp : public Component {
public:
    /// The label of its own scene object, looked up each time the component is enabled.
    Handle<TextLabel> _text;
    /// The table key to show (configuration).
    std::string key;

    /// Sets the label to the key's text in the current language; also the language-change listener.
    /// Throws std::runtime_error when there is no label or no LocalizationManager (configuration errors).
    void GetLocal();

protected:
    /// Looks up the label, refreshes it and starts listening for language changes.
    void OnEnable() override;
    /// Stops listening for language changes.
    void OnDisable() override;

private:
    void StopListening();

    Handle<LocalizationManager> mListeningTo;
    UiListenerId mListener = 0;
};

} // namespace hc::game
