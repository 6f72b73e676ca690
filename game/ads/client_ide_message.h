#pragma once

#include "game/ads/channel.h"
#include "game/ads/client_ide_system.h"
#include "game/common/mono_singleton.h"

#include <deque>
#include <string>

namespace MyAd {

/// Receives the host activity's messages: rewarded-video results, channel information and native ads. At
/// start it tells the host that the game side is ready ("onReady").
///
/// Inbound operations (the host addresses them to this component's scene object): callMsg, callFail,
/// callChannel, callNaviteData, hideNavite, callIconNaviteData, IconSetActive, hideIconNavite.
class ClientIdeMessage : public MonoSingleton<ClientIdeMessage> {
public:
    /// Declares the inbound operations.
    ClientIdeMessage();

    /// The armed result callback of a rewarded-video command; empty when none is armed (state).
    hc::game::ResultCallback Action;
    /// Channel callbacks waiting for a channel message, oldest first (state).
    std::deque<hc::game::ChannelCallback> ActionCh;
    /// Last channel reported (state).
    Channel initChannel = Channel::Null;
    /// Last customer-service e-mail address reported (state).
    std::string mail;
    /// Last feature switches reported (state).
    bool showMail = false;
    bool moreGames = false;
    bool ysclBtn = false;
    bool showAdIcon = false;
    bool showLogout = false;
    bool showExit = false;
    /// Last platform reported (state).
    Platform platform = Platform::Null;

    /// Success of the armed rewarded-video command; an empty info leaves it armed.
    void callMsg(const std::string& info);
    /// Failure of the armed rewarded-video command.
    void callFail(const std::string& info);
    /// Channel JSON (or the empty text for "keep the defaults"); serves the oldest waiting channel callback.
    /// A text that is not a channel JSON object is logged as an error and changes nothing.
    void callChannel(const std::string& info);
    /// Native-ad JSON for the full native ad view (ADCanvasInfo).
    void callNaviteData(const std::string& ad);
    /// Closes the native ad view.
    void hideNavite();
    /// Native-ad JSON for the icon ad view (ADCanvasIconInfo).
    void callIconNaviteData(const std::string& ad);
    /// Shows the icon ad view when type is exactly "true", hides it otherwise. Throws when there is no icon view.
    void IconSetActive(const std::string& type);
    /// Closes the icon ad view.
    void hideIconNavite();

protected:
    /// Resets the reported channel state (showExit keeps its value) and sends "onReady".
    void OnStart() override;
};

} // namespace MyAd
