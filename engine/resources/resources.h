#pragma once

#include "engine/core/engine_service.h"
#include "engine/resources/json.h"
#include "engine/resources/picture.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace hc {

/// Text, JSON and pictures shipped with the game, looked up by a '/'-separated path relative to the assets
/// folder and without extension ("Json/HuaWei/MoreInfoCpD"). A missing resource is none, not an error;
/// paths that could leave the folder are refused with a warning, since outside input (host messages) may
/// choose them. Safe to call from any thread.
class Resources : public EngineService {
public:
    /// Serves the given folder; by default the one FindDefaultRoot picks.
    explicit Resources(std::filesystem::path root = FindDefaultRoot());

    /// The assets folder: $HARBORCITY_ASSETS when set, else "assets" or "../share/harborcity/assets" next to
    /// the executable, else the source tree's assets folder the build was configured with.
    static std::filesystem::path FindDefaultRoot();
    /// True when the path is relative, non-empty, '/'-separated and free of "." and ".." parts, backslashes
    /// and empty parts.
    static bool IsSafePath(std::string_view path);

    /// The folder resources are read from.
    const std::filesystem::path& GetRoot() const { return mRoot; }

    /// The text of "<path>.txt" or "<path>.json" (a leading UTF-8 byte order mark removed), or none.
    std::optional<std::string> LoadText(std::string_view path) const;
    /// The parsed "<path>.json" or "<path>.txt", or none when missing or malformed (malformed logs an error).
    std::optional<Json> LoadJson(std::string_view path) const;
    /// The picture "<path>.png", "<path>.jpg" or "<path>.jpeg", or null when missing or not a picture (the
    /// latter logs an error). Every call decodes the file afresh.
    PictureRef LoadPicture(std::string_view path) const;

private:
    /// The first existing file "<path><extension>", or none; logs a warning for an unsafe path.
    std::optional<std::filesystem::path> Locate(std::string_view path,
                                                std::initializer_list<const char*> extensions) const;
    std::optional<std::string> ReadText(std::string_view path, std::initializer_list<const char*> extensions) const;

    std::filesystem::path mRoot;
};

} // namespace hc
