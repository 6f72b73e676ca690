#pragma once

#include "engine/ui/ui_event.h"
#include "game/common/mono_singleton.h"

#include <string>
#include <vector>

namespace hc::game {

/// The table of player-facing texts in the game's two languages, and the language in use. Texts are looked
/// up by key; every language change is announced so that the texts on screen can refresh themselves.
///
/// The table is scene configuration: three parallel lists, filled by the scene set-up (for the shipped game
/// from the table file, see localization_table.h) or entry by entry with the authoring action AddKey. The
/// first manager created survives scene loads and serves every later scene; a manager placed in a later
/// scene removes its own scene object, so it should sit on an object of its own.
class LocalizationManager : public MyAd::MonoSingleton<LocalizationManager> {
public:
    /// The languages of the table. The names double as the texts of the language choice. Values other than
    /// these two can be set (SetLanguage does no range check); lookups in them give the key back.
    enum class MyLanguage : int {
        简体中文 = 0,
        English = 1,
    };

    /// The name of a language ("简体中文", "English"); the decimal value for any other.
    static std::string LanguageName(MyLanguage language);

    /// The keys, compared exactly; the first entry with a matching key is the one used.
    std::vector<std::string> KeyLocal;
    /// The English texts; entry i belongs to key i.
    std::vector<std::string> ENLocal;
    /// The Simplified Chinese texts; entry i belongs to key i.
    std::vector<std::string> CNLocal;
    /// Authoring inputs of AddKey.
    std::string tempKey;
    std::string tempEN;
    std::string tempCN;
    /// The language in use; its starting value is scene configuration (see DetectSystemLanguage).
    MyLanguage currentLanguage = MyLanguage::English;
    /// Raised by every SetLanguage, also when the language stays the same.
    UiEvent<> onLanguageChange;

    /// The text of key in the current language. The empty key gives the empty text; a missing key logs an
    /// error and gives the key itself, as does a language other than the two known ones. Throws
    /// std::out_of_range when a text list is shorter than the key list (a configuration error).
    std::string GetLocal(const std::string& key) const;
    /// Makes index the current language and raises onLanguageChange.
    void SetLanguage(int index);
    /// Adds an entry for tempKey with tempEN and tempCN, or updates the first entry of that key in place.
    void AddKey();
};

} // namespace hc::game
