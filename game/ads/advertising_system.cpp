#include "game/ads/advertising_system.h"

#include "engine/core/engine.h"
#include "engine/host/host_bridge.h"
#include "engine/log/log.h"

namespace hc::game {

namespace {

HostBridge* Bridge() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetService<HostBridge>() : nullptr;
}

void Quietly(const HostCall& call) {
    if (HostBridge* bridge = Bridge())
        bridge->TryCall(call);
}

} // namespace

void CallHostQuietly(std::string_view method) { Quietly({method, HostArgument::None, {}}); }

void CallHostQuietly(std::string_view method, std::string_view text) { Quietly({method, HostArgument::Text, text}); }

void CallHostQuietlyWithNullText(std::string_view method) { Quietly({method, HostArgument::NullText, {}}); }

void CallHost(std::string_view method, std::string_view text) {
    HostBridge* bridge = Bridge();
    if (!bridge)
        throw HostCallError("host call '" + std::string(method) + "': no host bridge");
    bridge->Call(method, text);
}

void AdvertisingSystem::ADShowAward(std::string_view award) { CallHostQuietly("ADShowAward", award); }

void AdvertisingSystem::ADShowAwardWithoutKey() { CallHostQuietlyWithNullText("ADShowAward"); }

void AdvertisingSystem::ADShowInterstitial() {
    Log::Info("ADShowCpVideoAd");
    CallHostQuietly("ADShowInterstitial");
}

void AdvertisingSystem::ADShowNative() {
    Log::Info("ADShowNative");
    CallHostQuietly("ADShowNative");
}

void AdvertisingSystem::ADShowQuit() { CallHostQuietly("ADShowQuit"); }

void AdvertisingSystem::ShowPrivacy() { CallHostQuietly("ShowPrivacy"); }

void AdvertisingSystem::CancelAccount() {
    Log::Info("CancelAccount");
    CallHostQuietly("CancelAccount");
}

void AdvertisingSystem::ADShowSceneNative() {
    Log::Info("ADShowSceneNative");
    CallHostQuietly("ADShowSceneNative");
}

void AdvertisingSystem::ADCountDown() {
    Log::Info("ADCountDown");
    CallHostQuietly("ADCountDown");
}

void AdvertisingSystem::ADShowMoreExciting() {
    Log::Info("ADShowMoreExciting");
    CallHostQuietly("ADShowMoreExciting");
}

} // namespace hc::game
