#include "game/ads/time_utillities.h"

#include <ctime>

namespace hc::game {

int64_t TimeUtillities::timestamp() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

LocalTime TimeUtillities::LocalEpoch() {
    const std::time_t epoch = 0;
    std::tm local{};
    localtime_r(&epoch, &local);
    return LocalTime(std::chrono::seconds(local.tm_gmtoff));
}

int32_t TimeUtillities::GetTimeStamp(LocalTime now) {
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(now - LocalEpoch()).count());
}

LocalTime TimeUtillities::GetTime(int64_t timestamp) { return LocalEpoch() + std::chrono::seconds(timestamp); }

} // namespace hc::game
