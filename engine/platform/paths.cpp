#include "engine/platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace hc {
namespace {

constexpr const char* kFolderName = "harborcity";

/// The environment value, or empty when the variable is unset.
std::string GetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

/// HOME, falling back to the password database for processes started without one (some service
/// managers and sandboxes clear the environment).
std::filesystem::path HomeDirectory() {
    if (std::string home = GetEnv("HOME"); !home.empty())
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace

std::filesystem::path ResolveDataDirectory(const std::filesystem::path& override_) {
    if (!override_.empty())
        return override_;
    // The base directory rules say a relative value must be ignored rather than resolved against
    // whatever the working directory happens to be.
    if (std::filesystem::path xdg = GetEnv("XDG_DATA_HOME"); xdg.is_absolute())
        return xdg / kFolderName;
    // With no home at all the result stays relative, so data lands under the working directory rather
    // than the game refusing to start.
    return HomeDirectory() / ".local" / "share" / kFolderName;
}

} // namespace hc
