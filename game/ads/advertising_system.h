#pragma once

#include <string_view>

namespace hc::game {

/// Fire-and-forget call of a host method without argument: made through the engine's HostBridge, and every
/// failure (no bridge, no host activity, no such method, the method threw) is dropped without a log line.
void CallHostQuietly(std::string_view method);
/// Fire-and-forget call of the host method that takes one text.
void CallHostQuietly(std::string_view method, std::string_view text);
/// Fire-and-forget call of the host method that takes one text, with an absent (null) text.
void CallHostQuietlyWithNullText(std::string_view method);
/// Call of the host method that takes one text; a failure reaches the caller as hc::HostCallError (also
/// when the engine has no HostBridge).
void CallHost(std::string_view method, std::string_view text);

/// The fixed host methods the ad layer calls. Every operation writes its log line (where it has one), calls
/// the host and swallows any failure: an ad that cannot be shown must never disturb the game.
class AdvertisingSystem {
public:
    /// Rewarded video for an award key: host "ADShowAward" with the key (may be empty).
    static void ADShowAward(std::string_view award);
    /// The same with an absent award key (the one-text method called with null).
    static void ADShowAwardWithoutKey();
    /// Interstitial: host "ADShowInterstitial"; logs "ADShowCpVideoAd".
    static void ADShowInterstitial();
    /// Native ad: host "ADShowNative" without argument; logs "ADShowNative".
    static void ADShowNative();
    /// Quit dialog: host "ADShowQuit" without argument.
    static void ADShowQuit();
    /// Privacy-policy screen: host "ShowPrivacy".
    static void ShowPrivacy();
    /// Account-cancellation screen: host "CancelAccount"; logs "CancelAccount".
    static void CancelAccount();
    /// In-scene native ad: host "ADShowSceneNative"; logs "ADShowSceneNative".
    static void ADShowSceneNative();
    /// Countdown ad: host "ADCountDown"; logs "ADCountDown".
    static void ADCountDown();
    /// The host's more-exciting page: host "ADShowMoreExciting" without argument; logs "ADShowMoreExciting".
    static void ADShowMoreExciting();
};

} // namespace hc::game
