#pragma once

#include "app_options.h"

#include <memory>

namespace hc {
class Engine;
}

namespace hc::app {

/// How the game runs: headless runs and --no-sound use the silent audio backend.
enum class RunMode { Headless, Window };

/// Makes the engine with its services and the build list of scenes, and asks for the starting scene (it
/// loads on the first tick). Null, after one error line, when the scene option names no scene.
std::unique_ptr<Engine> CreateGame(const AppOptions& options, RunMode mode);

} // namespace hc::app
