#pragma once

#include "game/ads/client_ide_system.h"
#include "game/ads/my_ad_type.h"
#include "game/common/mono_singleton.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace hc::game {

/// One loosely typed value of an ad request; std::monostate is the absent value.
using AdParm = std::variant<std::monostate, std::string, bool, int, double, ResultCallback>;
/// The values of an ad request, or none (std::nullopt).
using AdParms = std::optional<std::vector<AdParm>>;

/// The text form of a request value ("True"/"False" for booleans, decimal for numbers); empty for the absent
/// value.
std::string AdParmText(const AdParm& parm);

/// The ad dispatcher: every ad and host screen the game asks for goes through ShowAD, which logs the request,
/// remembers its kind and makes one host call. It keeps no completion callbacks: rewards arrive as host
/// messages. Main thread only.
class MyADManager : public MyAd::Singleton<MyADManager> {
public:
    /// Kind of the last request (state).
    MyAdType CurrentAdType = MyAdType::ADShowVideo;

    /// Turns a request into its host call. Throws std::invalid_argument, before any host call, for a video
    /// request with fewer than 3 values, a native request with fewer than 2, or an alert whose text is absent;
    /// the alert and more-exciting commands let a failed host call through (hc::HostCallError).
    void ShowAD(MyAdType adType, const AdParms& parms);
    /// The host's privacy-policy screen.
    void ShowYszc();
    /// The host's quit dialog.
    void ShowQuit();
    /// An interstitial ad.
    void ShowADInterstitialTest();
    /// The host's account-cancellation screen.
    void ShowADLogout();
    /// Native ad requests at the positions "101", "103", "105", "106" and "108".
    void ShowAd101();
    void ShowAd103();
    void ShowAd105();
    void ShowAd106();
    void ShowAd108();
    /// The "105" native ad request with the test flag.
    void ShowAD105Test();
    /// With a chance of 41 in 100 (the engine's seeded random source), ShowAd105.
    void ShowAdByRandom();
    /// The rule of ShowAdByRandom for one draw r in 0..99: ShowAd105 when r is 40 or less.
    void ShowAdForDraw(int r);

private:
    friend class MyAd::Singleton<MyADManager>;
    MyADManager() = default;
    void ShowNativeAt(const char* code, bool test);
};

} // namespace hc::game
