#include "engine/resources/picture.h"

#include "engine/log/log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

namespace hc {
namespace {

/// Picture files larger than this are refused unread; no PNG or JPEG within kMaxSide comes near it.
constexpr uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
    PictureFormat mFormat = PictureFormat::Png;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
};

uint32_t ReadBigEndian32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
           uint32_t{bytes[at + 3]};
}

uint32_t ReadBigEndian16(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t{bytes[at]} << 8 | uint32_t{bytes[at + 1]};
}

/// The PNG format demands IHDR as the very first chunk, so its size sits at a fixed place.
std::optional<PictureHeader> ReadPngHeader(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        error = "damaged PNG: no image header";
        return std::nullopt;
    }
    return PictureHeader{PictureFormat::Png, ReadBigEndian32(bytes, 16), ReadBigEndian32(bytes, 20)};
}

/// Walks the JPEG segments up to the first frame header (SOF). Marker segments carry their own length, so
/// this never looks at entropy-coded data; reaching the scan before a frame header means the file is bad.
std::optional<PictureHeader> ReadJpegHeader(std::span<const uint8_t> bytes, std::string& error) {
    size_t at = 2;
    while (at < bytes.size()) {
        if (bytes[at] != 0xFF) {
            error = "damaged JPEG: bad segment marker";
            return std::nullopt;
        }
        while (at < bytes.size() && bytes[at] == 0xFF) // fill bytes may pad any marker
            ++at;
        if (at >= bytes.size())
            break;
        const uint8_t marker = bytes[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // stand-alone markers have no length
        if (marker == 0xD9 || marker == 0xDA)
            break;
        if (at + 2 > bytes.size())
            break;
        const uint32_t length = ReadBigEndian16(bytes, at);
        if (length < 2) {
            error = "damaged JPEG: bad segment length";
            return std::nullopt;
        }
        // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range of frame
        // headers but are not frames.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || at + 7 > bytes.size())
                break;
            return PictureHeader{PictureFormat::Jpeg, ReadBigEndian16(bytes, at + 5), ReadBigEndian16(bytes, at + 3)};
        }
        at += length;
    }
    error = "damaged JPEG: no frame header";
    return std::nullopt;
}

/// Identifies the format by its magic bytes (never by name or announced type) and reads the size.
std::optional<PictureHeader> ReadHeader(std::span<const uint8_t> bytes, std::string& error) {
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
        return ReadPngHeader(bytes, error);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ReadJpegHeader(bytes, error);
    error = "not a PNG or JPEG picture";
    return std::nullopt;
}

/// SDL_image initialises its codecs on first use through unguarded globals; doing it once up front keeps
/// decoding on worker threads from racing on that set-up.
void InitCodecsOnce() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace

std::shared_ptr<const Picture> Picture::FromRgba(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * size_t{4})
        return nullptr;
    return std::shared_ptr<const Picture>(new Picture(std::move(name), width, height, std::move(rgba)));
}

std::shared_ptr<const Picture> Picture::TryDecode(std::string name, std::span<const uint8_t> bytes,
                                                  std::string& error) {
    const std::optional<PictureHeader> header = ReadHeader(bytes, error);
    if (!header)
        return nullptr;
    // Refused on the header's word, before the decoder allocates anything for the pixels.
    if (header->mWidth == 0 || header->mHeight == 0 || header->mWidth > kMaxSide || header->mHeight > kMaxSide) {
        error = "picture size " + std::to_string(header->mWidth) + " x " + std::to_string(header->mHeight) +
                " is outside 1 .. " + std::to_string(kMaxSide) + " pixels per side";
        return nullptr;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "picture data too large";
        return nullptr;
    }

    InitCodecsOnce();
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        error = std::string("cannot read picture data: ") + SDL_GetError();
        return nullptr;
    }
    // The format loaders are called directly: the generic loader would also accept every other format
    // SDL_image knows, each with its own decoder to attack.
    SurfacePtr decoded(header->mFormat == PictureFormat::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream));
    SDL_RWclose(stream);
    const char* formatName = header->mFormat == PictureFormat::Png ? "PNG" : "JPEG";
    if (!decoded) {
        error = std::string("cannot decode ") + formatName + ": " + IMG_GetError();
        return nullptr;
    }
    if (decoded->w != static_cast<int>(header->mWidth) || decoded->h != static_cast<int>(header->mHeight)) {
        error = std::string("damaged ") + formatName + ": decoded size differs from its header";
        return nullptr;
    }

    // RGBA32 is the byte order R, G, B, A in memory whatever the machine's endianness.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = std::string("cannot convert picture to RGBA: ") + SDL_GetError();
        return nullptr;
    }
    const int width = rgba->w;
    const int height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(height));
    if (SDL_MUSTLOCK(rgba.get()) && SDL_LockSurface(rgba.get()) != 0) {
        error = std::string("cannot read converted picture: ") + SDL_GetError();
        return nullptr;
    }
    // Rows of a surface may be padded, so copy row by row at the surface's pitch.
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels.data() + rowBytes * static_cast<size_t>(row),
                    source + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(row), rowBytes);
    if (SDL_MUSTLOCK(rgba.get()))
        SDL_UnlockSurface(rgba.get());
    return FromRgba(std::move(name), width, height, std::move(pixels));
}

std::shared_ptr<const Picture> Picture::Decode(std::string name, std::span<const uint8_t> bytes) {
    std::string error;
    std::string label = name;
    PictureRef picture = TryDecode(std::move(name), bytes, error);
    if (!picture)
        Log::Error("Picture \"" + label + "\": " + error);
    return picture;
}

std::shared_ptr<const Picture> Picture::LoadFile(const std::string& path, std::string name) {
    std::error_code failure;
    const uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure) {
        Log::Error("Picture \"" + path + "\": cannot read the file (" + failure.message() + ")");
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        Log::Error("Picture \"" + path + "\": file of " + std::to_string(size) + " bytes is too large");
        return nullptr;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Log::Error("Picture \"" + path + "\": cannot read the file");
        return nullptr;
    }
    return Decode(name.empty() ? path : std::move(name), bytes);
}

} // namespace hc
