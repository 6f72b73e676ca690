#pragma once

#include "app_options.h"

namespace hc::app {

/// Fixed frame time of headless runs.
inline constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

/// Runs the game without a window until the frame or time limit, or a quit request; returns the exit code.
int RunHeadless(const AppOptions& options);

} // namespace hc::app
