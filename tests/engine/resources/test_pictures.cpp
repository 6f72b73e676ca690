#include "test_pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace hc::test {
namespace {

enum class Encoding { Png, Jpeg };

std::vector<uint8_t> Encode(int width, int height, Encoding encoding) {
    std::vector<uint8_t> pixels = PatternPixels(width, height);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        throw std::runtime_error(SDL_GetError());
    // Generous room: the test pictures are tiny and encoders do not exceed raw size by much.
    std::vector<uint8_t> buffer(static_cast<size_t>(width) * height * 8 + 65536);
    SDL_RWops* stream = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    const int failed =
        encoding == Encoding::Png ? IMG_SavePNG_RW(surface, stream, 0) : IMG_SaveJPG_RW(surface, stream, 0, 95);
    const Sint64 size = SDL_RWtell(stream);
    SDL_RWclose(stream);
    SDL_FreeSurface(surface);
    if (failed != 0 || size <= 0)
        throw std::runtime_error(std::string("cannot encode test picture: ") + IMG_GetError());
    buffer.resize(static_cast<size_t>(size));
    return buffer;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

} // namespace

std::vector<uint8_t> PatternPixels(int width, int height) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool corner = x == 0 && y == 0;
            pixels.insert(pixels.end(), {static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 30), uint8_t{200},
                                         static_cast<uint8_t>(corner ? 128 : 255)});
        }
    return pixels;
}

std::vector<uint8_t> PatternPng(int width, int height) { return Encode(width, height, Encoding::Png); }

std::vector<uint8_t> PatternJpeg(int width, int height) { return Encode(width, height, Encoding::Jpeg); }

std::vector<uint8_t> PngClaimingSize(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = PatternPng(4, 4);
    // Signature (8), chunk length (4), "IHDR" (4), then width and height; the checksum covers the type and
    // the 13 data bytes.
    PutBigEndian32(png.data() + 16, width);
    PutBigEndian32(png.data() + 20, height);
    PutBigEndian32(png.data() + 29, Crc32(png.data() + 12, 17));
    return png;
}

std::vector<uint8_t> JpegClaimingSize(uint16_t width, uint16_t height) {
    std::vector<uint8_t> jpeg = PatternJpeg(8, 8);
    for (size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
            // Marker (2), length (2), precision (1), then height and width.
            jpeg[at + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<uint8_t>(height);
            jpeg[at + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<uint8_t>(width);
            return jpeg;
        }
    throw std::runtime_error("no frame header in test JPEG");
}

} // namespace hc::test
