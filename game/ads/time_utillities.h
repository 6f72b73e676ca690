#pragma once

#include <chrono>
#include <cstdint>

namespace hc::game {

/// A time on the device's local clock.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

/// Conversions between local times and Unix timestamps counted from the epoch as the device's local clock
/// shows it (1970-01-01 00:00:00 UTC converted to local time).
class TimeUtillities {
public:
    /// The current time as a Unix timestamp in seconds.
    static int64_t timestamp();
    /// Whole seconds (truncated toward zero) from the local epoch to now.
    static int32_t GetTimeStamp(LocalTime now);
    /// The local epoch plus timestamp seconds.
    static LocalTime GetTime(int64_t timestamp);
    /// The Unix epoch on the device's local clock.
    static LocalTime LocalEpoch();
};

} // namespace hc::game
