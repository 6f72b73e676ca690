#include "game/localization/first_enter_game_select_lan.h"

#include "game/localization/localization_manager.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace hc::game {

namespace {

LocalizationManager& Manager() {
    LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager)
        throw std::runtime_error("no LocalizationManager in the loaded scenes");
    return *manager;
}

} // namespace

void FirstEnterGameSelectLan::OnFirstFrame() {
    Dropdown* dropdown = LanguageDropdown.Get();
    if (!dropdown)
        throw std::runtime_error("FirstEnterGameSelectLan has no LanguageDropdown");
    LocalizationManager& manager = Manager();

    using MyLanguage = LocalizationManager::MyLanguage;
    const std::vector<std::string> options = {LocalizationManager::LanguageName(MyLanguage::简体中文),
                                              LocalizationManager::LanguageName(MyLanguage::English)};
    dropdown->ClearOptions();
    dropdown->AddOptions(options);
    dropdown->ValueChangedEvent().Remove(mListener);
    mListener = dropdown->ValueChangedEvent().Add([self = Handle<FirstEnterGameSelectLan>(this)](int index) {
        if (self)
            self->OnValueChange(index);
    });
    // Notifies (and so re-announces the language) only when the current language is not option 0.
    dropdown->SetValue(static_cast<int>(manager.currentLanguage));
}

void FirstEnterGameSelectLan::OnValueChange(int index) { Manager().SetLanguage(index); }

void FirstEnterGameSelectLan::OnDestroy() {
    if (Dropdown* dropdown = LanguageDropdown.Get())
        dropdown->ValueChangedEvent().Remove(mListener);
    mListener = 0;
}

} // namespace hc::game
