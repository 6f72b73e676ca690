#pragma once

#include "engine/core/component.h"
#include "engine/resources/picture.h"

#include <vector>

namespace hc::game {

/// Shows the picture of the current language on the image of its own scene object, chosen each time the
/// component is enabled (it does not follow language changes while enabled).
class LocalizationManagerHelpImage : public Component {
public:
    /// One picture per language, indexed by the LocalizationManager::MyLanguage value (configuration).
    std::vector<PictureRef> Sprites;

protected:
    /// Puts the current language's picture on the image. Throws when there is no image, no
    /// LocalizationManager or no picture for the language (configuration errors).
    void OnEnable() override;
};

} // namespace hc::game
