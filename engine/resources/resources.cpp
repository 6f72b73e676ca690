#include "engine/resources/resources.h"

#include "engine/log/log.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#ifndef HC_ASSETS_DIR
#define HC_ASSETS_DIR "assets"
#endif

namespace hc {
namespace {

constexpr const char* kRootVariable = "HARBORCITY_ASSETS";

/// The folder of the running executable, or empty when /proc is not there.
std::filesystem::path ExecutableFolder() {
    std::error_code failure;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failure);
    return failure ? std::filesystem::path() : exe.parent_path();
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code failure;
    return std::filesystem::is_directory(path, failure);
}

} // namespace

Resources::Resources(std::filesystem::path root) : mRoot(std::move(root)) {}

std::filesystem::path Resources::FindDefaultRoot() {
    if (const char* chosen = std::getenv(kRootVariable); chosen && *chosen)
        return chosen;
    if (const std::filesystem::path exe = ExecutableFolder(); !exe.empty()) {
        // An installed or packaged game carries its assets beside the executable or in the share tree.
        for (const std::filesystem::path& candidate : {exe / "assets", exe / ".." / "share" / "harborcity" / "assets"})
            if (IsFolder(candidate))
                return candidate.lexically_normal();
    }
    // Builds run from the build tree read the source tree's folder.
    return HC_ASSETS_DIR;
}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/')
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        // A backslash is a separator on other systems and NUL ends a C path early; neither belongs in a name.
        for (const char c : part)
            if (c == '\\' || c == '\0')
                return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path,
                                                       std::initializer_list<const char*> extensions) const {
    if (!IsSafePath(path)) {
        Log::Warning("Resources: refused path \"" + std::string(path) +
                     "\" (it must be relative, '/'-separated and stay inside the assets folder)");
        return std::nullopt;
    }
    for (const char* extension : extensions) {
        std::filesystem::path file = mRoot / (std::string(path) + extension);
        std::error_code failure;
        if (std::filesystem::is_regular_file(file, failure))
            return file;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(std::string_view path,
                                               std::initializer_list<const char*> extensions) const {
    const std::optional<std::filesystem::path> file = Locate(path, extensions);
    if (!file)
        return std::nullopt;
    std::ifstream stream(*file, std::ios::binary);
    if (!stream) {
        Log::Error("Resources: cannot read \"" + file->string() + "\"");
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        Log::Error("Resources: cannot read \"" + file->string() + "\"");
        return std::nullopt;
    }
    // Editors on some systems start UTF-8 files with a byte order mark; it is not part of the text.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    return text;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    return ReadText(path, {".txt", ".json"});
}

std::optional<Json> Resources::LoadJson(std::string_view path) const {
    std::optional<std::string> text = ReadText(path, {".json", ".txt"});
    if (!text)
        return std::nullopt;
    JsonResult<Json> parsed = ParseJson(*text);
    if (!parsed.mValue) {
        Log::Error("Resources: \"" + std::string(path) + "\" is not valid JSON: " + parsed.mError);
        return std::nullopt;
    }
    return std::move(parsed.mValue);
}

PictureRef Resources::LoadPicture(std::string_view path) const {
    const std::optional<std::filesystem::path> file = Locate(path, {".png", ".jpg", ".jpeg"});
    if (!file)
        return nullptr;
    return Picture::LoadFile(file->string(), std::string(path));
}

} // namespace hc
