#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/routine/async_operation.h"
#include "engine/ui/ui_image.h"

#include <optional>
#include <string_view>

namespace hc::game {

/// The loading scene's component. One second after its first frame it starts loading the gameplay scene in
/// the background and asks the host for the loading-screen native ad; from then on the fill bar follows the
/// load's progress. The indicator turns by a fixed step every frame, so it shows that frames go on even
/// while the progress stands still.
class StartScene : public Component {
public:
    /// Name of the scene loaded in the background.
    static constexpr std::string_view kGameSceneName = "GamePlay";
    /// Ad position code of the loading screen's native ad.
    static constexpr std::string_view kNativeAdPosition = "102";
    /// Seconds of game time between the first frame and the start of the load.
    static constexpr float kNextSceneDelay = 1.0f;
    /// Degrees the indicator turns about its local Z axis each frame.
    static constexpr float kRotatorStepDegrees = 3.0f;

    /// The progress bar (configuration).
    Handle<UiImage> Fill_Img;
    /// The background load; none until it starts.
    std::optional<AsyncOperation> async;
    /// The spinning indicator (configuration).
    Handle<SceneObject> Rotator;

    /// Starts loading the gameplay scene, keeps the operation in async, then sends the native-ad command.
    /// A failure of the command reaches the caller (the deferred call reports it); the load goes on.
    void NextScene();

protected:
    /// Schedules NextScene after kNextSceneDelay seconds.
    void OnFirstFrame() override;
    /// Moves the fill bar to the load's progress and turns the indicator.
    void OnFrame() override;
};

} // namespace hc::game
