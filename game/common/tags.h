#pragma once

#include <string_view>

namespace hc::game {

/// Tags of the game's scene objects.
namespace Tags {
inline constexpr std::string_view Player = "Player";         ///< the on-foot character
inline constexpr std::string_view PlayerCar = "PlayerCar";   ///< colliders of the player's vehicles
inline constexpr std::string_view EnemyCar = "EnemyCar";     ///< enemy vehicles
inline constexpr std::string_view PoliceCar = "PoliceCar";   ///< police vehicles
inline constexpr std::string_view Copter = "Copter";         ///< the helicopter
inline constexpr std::string_view Water = "Water";           ///< water trigger volumes
inline constexpr std::string_view Pedestrian = "Pedestrian"; ///< walkers
} // namespace Tags

/// Names of the game's layers.
namespace LayerNames {
inline constexpr std::string_view Enemy = "Enemy";   ///< enemy gunmen, helicopter
inline constexpr std::string_view AI = "AI";         ///< pedestrians, AI vehicles
inline constexpr std::string_view City = "City";     ///< static world
inline constexpr std::string_view Player = "Player"; ///< what enemy bullets can hit
inline constexpr std::string_view Road = "Road";     ///< lane surfaces
} // namespace LayerNames

/// Layer numbers the game's layers occupy.
namespace LayerNumbers {
inline constexpr int Enemy = 8;
inline constexpr int AI = 9;
inline constexpr int City = 10;
inline constexpr int Player = 11;
inline constexpr int Road = 12;
} // namespace LayerNumbers

/// Names the game's layers in the engine's layer table (idempotent).
void RegisterGameLayers();

} // namespace hc::game
