#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hc {

/// An image held in memory as 8-bit RGBA pixels, rows from top to bottom. Pictures are shared and never
/// change once made; UI images and renderers point at them.
class Picture {
public:
    /// Largest width and largest height a decoded picture may have.
    static constexpr int kMaxSide = 4096;

    /// A picture from raw pixels (width * height * 4 bytes); null when a side is not positive or the sizes
    /// do not match.
    static std::shared_ptr<const Picture> FromRgba(std::string name, int width, int height, std::vector<uint8_t> rgba);
    /// Decodes a PNG or JPEG from memory; null (with one error line) when the bytes are neither, are damaged
    /// or claim more than kMaxSide pixels on a side.
    static std::shared_ptr<const Picture> Decode(std::string name, std::span<const uint8_t> bytes);
    /// Decode without logging, safe on any thread: null with the reason in error on failure.
    static std::shared_ptr<const Picture> TryDecode(std::string name, std::span<const uint8_t> bytes,
                                                    std::string& error);
    /// Loads and decodes a picture file, named after the file unless a name is given; null (with one error
    /// line) when missing or not a picture.
    static std::shared_ptr<const Picture> LoadFile(const std::string& path, std::string name = {});

    /// Width in pixels.
    int GetWidth() const { return mWidth; }
    /// Height in pixels.
    int GetHeight() const { return mHeight; }
    /// RGBA pixels, 4 bytes each, rows from top to bottom.
    const std::vector<uint8_t>& GetPixels() const { return mPixels; }
    /// Name given when it was made (a resource path or a URL).
    const std::string& GetName() const { return mName; }

private:
    Picture(std::string name, int width, int height, std::vector<uint8_t> rgba)
        : mName(std::move(name)), mWidth(width), mHeight(height), mPixels(std::move(rgba)) {}
    std::string mName;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mPixels;
};

/// Shared, immutable picture.
using PictureRef = std::shared_ptr<const Picture>;

} // namespace hc
