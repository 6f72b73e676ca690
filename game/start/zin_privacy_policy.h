#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text_label.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hc {
class Resources;
class SettingsStore;
} // namespace hc

namespace hc::game {

/// The first-run privacy-consent dialog. Accepting stores the consent and closes the dialog; declining asks
/// the host for its quit dialog; the dialog can show three texts about personal data, or open the host's
/// full privacy-policy screen. Its operations are bound to the dialog's buttons by the scene set-up.
///
/// Scene set-up: the component sits on the dialog's own object, below a canvas with a CanvasScaler; the
/// set-up loads the three texts (LoadTexts) and shows the dialog only while HasConsent is false.
class ZinPrivacyPolicy : public Component {
public:
    /// Which of the three texts the dialog shows.
    enum class ShowContent : int32_t {
        第三方 = 0,
        个人信息搜集 = 1,
        权限清单 = 2,
    };

    /// Settings key of the stored consent.
    static constexpr std::string_view kConsentKey = "Agree to the privacy policy";
    /// The text stored under kConsentKey by onEnter.
    static constexpr std::string_view kConsentValue = "Agreed";
    /// Resource paths of the three texts shipped with the game.
    static constexpr std::string_view kThirdPartyTextPath = "Text/ThirdPartyShared";
    static constexpr std::string_view kCollectedTextPath = "Text/PersonalInfoCollected";
    static constexpr std::string_view kPermissionsTextPath = "Text/Permissions";

    /// Text of the personal information shared with third parties (configuration).
    std::string 第三方Txt;
    /// Text of the personal information collected (configuration).
    std::string 个人信息搜集Txt;
    /// Text of the permissions used (configuration).
    std::string 权限清单Txt;
    /// Which text the dialog shows.
    ShowContent CurrentShowContent = ShowContent::第三方;
    /// A sub-view of the dialog, hidden at the first frame (configuration).
    Handle<SceneObject> view;
    /// Where the selected text is shown (configuration).
    Handle<TextLabel> content;

    /// True when the player accepted the privacy policy in an earlier run (or this one).
    static bool HasConsent(const SettingsStore& settings);
    /// Scene set-up helper: reads the three texts from the game's resources. A missing text writes an error
    /// line and leaves its field as it was.
    void LoadTexts(const Resources& resources);

    /// Stores the consent, then openGame.
    void onEnter();
    /// Hides the dialog.
    void openGame();
    /// Asks the host for its quit dialog.
    void onExit();
    /// Opens the host's privacy-policy screen.
    void showPP();
    /// Selects a text, puts it into content and shows the dialog.
    void ShowInfo(ShowContent show);
    /// Puts the text selected by CurrentShowContent into content; an unknown value changes nothing.
    void SetText();

protected:
    /// Hides view and fits the dialog's canvas scaler to the screen's orientation.
    void OnFirstFrame() override;
};

} // namespace hc::game
