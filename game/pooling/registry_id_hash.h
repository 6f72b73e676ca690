#pragma once

#include "engine/core/handle.h"

#include <cstddef>
#include <cstdint>

namespace hc::game {

/// Hash of a registry id, for maps keyed by the identity of a scene object rather than its address.
struct RegistryIdHash {
    /// Mixes index and generation into one value.
    size_t operator()(const ObjectRegistry::Id& id) const noexcept {
        const uint64_t packed = (uint64_t{id.mGeneration} << 32) | id.mIndex;
        return static_cast<size_t>(packed * 0x9E3779B97F4A7C15ull);
    }
};

} // namespace hc::game
