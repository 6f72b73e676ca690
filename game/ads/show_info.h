#pragma once

#include "engine/core/handle.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "game/common/mono_singleton.h"

#include <string>

namespace hc::game {

/// The viewer of the three personal-information lists, and the clock of the periodic countdown ad: every
/// countDownCd seconds of scaled time spent outside the first scene it asks the dispatcher for a CountDownAd.
///
/// Inbound operation: SetCountDownAdCd (the period in seconds as text).
class ShowInfo : public MyAd::MonoSingleton<ShowInfo> {
public:
    /// Declares the inbound operation.
    ShowInfo();

    /// Root of the viewer panel (configuration).
    Handle<SceneObject> BaseGameObject;
    /// The scrolling page area (configuration).
    Handle<ScrollView> _Scroll;
    /// Page title (configuration).
    Handle<TextLabel> title;
    /// Page body: the first text label under _Scroll, found at start (state).
    Handle<TextLabel> _text;
    /// Text resources of the three pages (configuration): personal information collected, shared with third
    /// parties, and permissions.
    std::string 个人信息清单 = "Text/PersonalInfoCollected";
    std::string 第三方信息清单 = "Text/ThirdPartyShared";
    std::string 权限清单 = "Text/Permissions";
    /// Seconds left until the next countdown ad (state).
    float currentCoundDown = 0.0f;
    /// Countdown-ad period in seconds (configuration; the host may change it).
    float countDownCd = 15.0f;

    /// Shows the page named id ("个人信息收集", "第三方共享个人信息清单" or "权限清单"; another id keeps the
    /// current page), scrolled to the top, and shows or hides the panel.
    void SetInfoAndSetActive(const std::string& id, bool isActive);
    /// Sets the countdown-ad period from a decimal number; the running countdown is not restarted. Text that is
    /// not a finite number of 0 or more is logged as an error and keeps the period.
    void SetCountDownAdCd(const std::string& message);

protected:
    /// Finds the page body and hides the panel.
    void OnStart() override;
    /// Runs the countdown outside the first scene.
    void OnFrame() override;
};

} // namespace hc::game
