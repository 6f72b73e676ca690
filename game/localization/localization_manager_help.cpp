#include "game/localization/localization_manager_help.h"

#include "engine/core/scene_object.h"
#include "game/localization/localization_manager.h"

#include <stdexcept>

namespace hc::game {

namespace {

/// Turns each backslash followed by n, as the table stores line breaks, into a real line break.
std::string ExpandLineBreaks(std::string text) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

} // namespace

void LocalizationManagerHelp::GetLocal() {
    LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager)
        throw std::runtime_error("no LocalizationManager in the loaded scenes");
    if (!_text)
        throw std::runtime_error("no text label on the object");
    _text->SetText(ExpandLineBreaks(manager->GetLocal(key)));
}

void LocalizationManagerHelp::OnEnable() {
    _text = GetObject().GetComponent<TextLabel>();
    GetLocal();
    StopListening();
    LocalizationManager* manager = LocalizationManager::Instance();
    // The handle keeps a listener that outlives this component (it should not) from reaching freed memory.
    mListener = manager->onLanguageChange.Add([self = Handle<LocalizationManagerHelp>(this)] {
        if (self)
            self->GetLocal();
    });
    mListeningTo = manager;
}

void LocalizationManagerHelp::OnDisable() { StopListening(); }

void LocalizationManagerHelp::StopListening() {
    if (LocalizationManager* manager = mListeningTo.Get())
        manager->onLanguageChange.Remove(mListener);
    mListeningTo.Reset();
    mListener = 0;
}

} // namespace hc::game
