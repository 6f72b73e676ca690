#pragma once

#include "game/ads/channel.h"

#include <string>
#include <utility>

namespace hc::game {

/// What the host reported in one channel message, handed to a waiting channel callback. Immutable.
class ChannelObj {
public:
    /// A record of the given channel, platform, e-mail address and feature switches.
    ChannelObj(MyAd::Channel initChannel, MyAd::Platform platform, std::string mail, bool moreGames, bool ysclBtn,
               bool showMail, bool showAdIcon, bool showLogout, bool showExit)
        : mInitChannel(initChannel), mPlatform(platform), mMail(std::move(mail)), mMoreGames(moreGames),
          mYsclBtn(ysclBtn), mShowMail(showMail), mShowAdIcon(showAdIcon), mShowLogout(showLogout),
          mShowExit(showExit) {}

    /// The store or distribution channel.
    MyAd::Channel initChannel() const { return mInitChannel; }
    /// The platform.
    MyAd::Platform platform() const { return mPlatform; }
    /// The customer-service e-mail address (may be empty).
    const std::string& mail() const { return mMail; }
    /// Show the more-games entry.
    bool moreGames() const { return mMoreGames; }
    /// Show the privacy-policy entry.
    bool ysclBtn() const { return mYsclBtn; }
    /// Show the e-mail address.
    bool showMail() const { return mShowMail; }
    /// Show the ad icon.
    bool showAdIcon() const { return mShowAdIcon; }
    /// Show the account-cancellation entry.
    bool showLogout() const { return mShowLogout; }
    /// Show the exit entry.
    bool showExit() const { return mShowExit; }

private:
    MyAd::Channel mInitChannel;
    MyAd::Platform mPlatform;
    std::string mMail;
    bool mMoreGames;
    bool mYsclBtn;
    bool mShowMail;
    bool mShowAdIcon;
    bool mShowLogout;
    bool mShowExit;
};

} // namespace hc::game
