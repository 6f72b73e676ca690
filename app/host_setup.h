#pragma once

#include "app_options.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hc {
class Engine;
namespace game {
class DesktopHost;
}
} // namespace hc

namespace hc::app {

/// The host activity the game talks to, as chosen with --host.
struct HostChoice {
    enum class Kind {
        Desktop, ///< the in-process desktop host (the default)
        None,    ///< no host: every host call fails, as on a phone without the activity
        Jni,     ///< a Java class in an embedded Java VM
    };
    Kind mKind = Kind::Desktop;
    /// Class path entries of a Java host (the game's own jar comes first).
    std::vector<std::string> mClassPath;
    /// The Java host class, created with its no-argument constructor.
    std::string mClassName;
};

/// Reads "desktop", "none" or "jni:CLASSPATH:CLASS" (CLASSPATH may hold several ':'-separated entries; CLASS
/// is the last part). Fills error with the reason and returns none for anything else.
std::optional<HostChoice> ParseHostOption(std::string_view text, std::string& error);

/// Adds the host bridge to the engine with the backend the options chose. False, after one error line, when
/// a Java host cannot be started.
bool InstallHost(Engine& engine, const AppOptions& options);

/// The desktop host of the engine's bridge (the window draws its overlay), or null with another host.
game::DesktopHost* FindDesktopHost(Engine& engine);

} // namespace hc::app
