#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hc::game {

/// The handlers that menu and level-select buttons are bound to; each turns a click into a dispatcher request.
/// The level locks follow the stored keys "Level2unLock" and "Level3unLock", which the host grants: the
/// game only reads them.
class MyADEvent : public Component {
public:
    /// Button references (configuration); only the two locks are used.
    Handle<SceneObject> yszcBtn;
    Handle<SceneObject> logoutBtn;
    /// The lock overlays of levels 2 and 3.
    Handle<SceneObject> level2Lock;
    Handle<SceneObject> level3Lock;

    void ShowQuit();
    void ShowYszc();
    void ShowADInterstitialTest();
    void ShowADLogout();
    void ShowAd101();
    void ShowAd103();
    void ShowAd105();
    void ShowAd106();
    void ShowAd108();
    void ShowAd105Test();
    /// Native ad "105" with a chance of 41 in 100.
    void RandAd();
    /// The in-scene native ad.
    void SceneNative();
    /// Loads the main menu (build index 0).
    void GotoMain();
    /// Rewarded video for the level-2 unlock (award key "Level2unLock").
    void Level2unLockBtnOnclick();
    /// Rewarded video for the level-3 unlock (award key "Level3unLock").
    void Level3unLockBtnOnclick();
    /// Shows each lock exactly while its stored key reads 0.
    void RefreshLock();
};

} // namespace hc::game
