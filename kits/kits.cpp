// The kits library collects the reusable packages the game builds on (vehicle physics, character,
// waypoint AI, path mover, look-at IK, minimap, pedestrian routes). Each kit adds its own sources.
namespace hc::kits {
/// Version of the kit collection, bumped when a kit's public surface changes.
int KitsVersion() { return 1; }
} // namespace hc::kits
