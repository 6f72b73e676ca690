#pragma once

#include <filesystem>

namespace hc {

/// The folder the game keeps its data in: the override when it is not empty, else
/// "$XDG_DATA_HOME/harborcity", else "~/.local/share/harborcity". The folder is not created here.
std::filesystem::path ResolveDataDirectory(const std::filesystem::path& override_ = {});

} // namespace hc
