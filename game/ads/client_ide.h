#pragma once

#include <string>

namespace hc::game {

/// Names of the host commands sent through ClientIdeSystem::Control.
struct ClientIde {
    static inline const std::string Interstitial = "ADInterstitial";
    static inline const std::string Video = "ADShowVideo";
    static inline const std::string NativeNt = "ADShowNativeNt";
    static inline const std::string Native = "ADShowNative";
    static inline const std::string iconNative = "showIconNavtive";
    static inline const std::string HideNative = "ADHideNative";
    static inline const std::string Quit = "ADShowQuit";
    static inline const std::string MoreExciting = "ADShowMoreExciting";
    static inline const std::string Yscl = "YinSiZhengCe";
    static inline const std::string Alert = "ADShowAlert";
    static inline const std::string Toast = "ADShowTost";
    static inline const std::string TestNative = "TestADShowNative";
    static inline const std::string TestInterstitial = "TestADInterstitial";
    static inline const std::string TestVideo = "TestADShowVideo";
    static inline const std::string Ready = "onReady";
    static inline const std::string ChannelInfo = "onChannelInfo";
    static inline const std::string Logout = "onLogout";
    static inline const std::string ABPath = "onAbPath";
};

} // namespace hc::game
