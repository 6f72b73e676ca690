#include "content/scenes.h"

#include "content/demo_scene.h"
#include "content/menu_scene.h"
#include "content/start_scene_setup.h"
#include "engine/core/engine.h"
#include "game/common/tags.h"

#include <string>

namespace hc::content {
namespace {

// Until the gameplay scene is assembled, it is a single root object named after it, so a run can show
// which scene is loaded and the loads into it work end to end.
SceneDefinition Placeholder(std::string name) {
    SceneDefinition definition;
    definition.mName = name;
    definition.mSetUp = [name](Engine& engine, const std::shared_ptr<void>&) { engine.CreateObject(name + "Root"); };
    return definition;
}

} // namespace

void RegisterScenes(Engine& engine) {
    game::RegisterGameLayers();
    SceneManager& scenes = engine.GetScenes();
    RegisterMenuTemplates(engine);
    scenes.AddScene(MakeMenuScene());
    scenes.AddScene(MakeStartScene());
    scenes.AddScene(Placeholder("GamePlay"));
    // Past the game's own scenes: reachable by name only.
    scenes.AddScene(MakeDemoScene());
}

} // namespace hc::content
