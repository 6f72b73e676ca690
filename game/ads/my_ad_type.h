#pragma once

#include "game/ads/enum_names.h"

#include <array>
#include <cstdint>
#include <string>

namespace hc::game {

/// Kinds of ad requests the dispatcher turns into host calls.
enum class MyAdType : int32_t {
    ADShowVideo = 0,
    ADInterstitial = 1,
    ADShowNative = 2,
    ADShowQuit = 3,
    YinSiZhengCe = 4,
    ADLogout = 5,
    Alert = 6,
    MoreExciting = 7,
    SceneNative = 8,
    CountDownAd = 9,
};

/// Value names of MyAdType.
inline constexpr std::array<EnumName<MyAdType>, 10> kMyAdTypeNames{{
    {"ADShowVideo", MyAdType::ADShowVideo},
    {"ADInterstitial", MyAdType::ADInterstitial},
    {"ADShowNative", MyAdType::ADShowNative},
    {"ADShowQuit", MyAdType::ADShowQuit},
    {"YinSiZhengCe", MyAdType::YinSiZhengCe},
    {"ADLogout", MyAdType::ADLogout},
    {"Alert", MyAdType::Alert},
    {"MoreExciting", MyAdType::MoreExciting},
    {"SceneNative", MyAdType::SceneNative},
    {"CountDownAd", MyAdType::CountDownAd},
}};

/// The value name of a request kind, or its number when it is none of them.
inline std::string MyAdTypeName(MyAdType type) { return EnumValueName(kMyAdTypeNames, type); }

} // namespace hc::game
