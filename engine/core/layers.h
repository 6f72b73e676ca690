#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace hc {

/// The 32 named layers scene objects sit on. Layer 0 is "Default"; the game names the others it uses.
class Layers {
public:
    /// Number of layers.
    static constexpr int kCount = 32;
    /// Layer of new scene objects.
    static constexpr int kDefault = 0;

    /// Name of a layer, empty when unnamed or out of range.
    static const std::string& Name(int layer);
    /// Names a layer (out-of-range numbers are engine misuse).
    static void SetName(int layer, std::string name);
    /// The layer with this name, or -1.
    static int FromName(std::string_view name);
    /// Bit mask of the named layers; unknown names add nothing.
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    /// Bit mask with one layer set.
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }
    /// Mask of every layer.
    static constexpr uint32_t kAll = 0xffffffffu;

private:
    static std::array<std::string, kCount>& Table();
};

} // namespace hc
