#include "game/common/tags.h"

#include "engine/core/layers.h"

#include <string>

namespace hc::game {

void RegisterGameLayers() {
    Layers::SetName(LayerNumbers::Enemy, std::string(LayerNames::Enemy));
    Layers::SetName(LayerNumbers::AI, std::string(LayerNames::AI));
    Layers::SetName(LayerNumbers::City, std::string(LayerNames::City));
    Layers::SetName(LayerNumbers::Player, std::string(LayerNames::Player));
    Layers::SetName(LayerNumbers::Road, std::string(LayerNames::Road));
}

} // namespace hc::game
