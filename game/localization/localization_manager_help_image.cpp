#include "game/localization/localization_manager_help_image.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_image.h"
#include "game/localization/localization_manager.h"

#include <stdexcept>

namespace hc::game {

void LocalizationManagerHelpImage::OnEnable() {
    auto* image = GetObject().GetComponent<UiImage>();
    if (!image)
        throw std::runtime_error("no image on the object");
    LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager)
        throw std::runtime_error("no LocalizationManager in the loaded scenes");
    const int language = static_cast<int>(manager->currentLanguage);
    if (language < 0 || static_cast<size_t>(language) >= Sprites.size())
        throw std::out_of_range("no picture for language " + std::to_string(language));
    image->SetPicture(Sprites[static_cast<size_t>(language)]);
}

} // namespace hc::game
