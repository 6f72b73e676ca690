#pragma once

#include "app_options.h"

namespace hc::app {

/// Runs the game in a window until it is closed or asks to quit; with --screenshot, draws the --frames
/// frames, writes the picture and quits. Returns the exit code (1 when no window could be opened).
int RunWindowed(const AppOptions& options);

} // namespace hc::app
