#pragma once

#include "engine/core/handle.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_image.h"
#include "game/ads/native_ad_view.h"

#include <vector>

namespace hc::game {

/// The icon ad view: a compact native ad that can sit at a screen corner or edge, in a full layout or a
/// mini-icon layout. Every reference is optional configuration.
class ADCanvasIconInfo : public NativeAdView {
public:
    ADCanvasIconInfo() : NativeAdView("icon_", false) {}

    /// Root of the view, shown while an ad is up.
    Handle<SceneObject> Icon_NativeGroup;
    /// Mini-icon layout, its image, close button and close icon.
    Handle<SceneObject> Icon_miniAD;
    Handle<UiImage> Icon_miniAdImage;
    Handle<SceneObject> Icon_miniAdCloseBtn;
    Handle<SceneObject> Icon_miniAdCloseIcon;
    /// The full icon ad and its layouts.
    Handle<SceneObject> Icon_NativeAd;
    Handle<SceneObject> Icon_AdImageGroup;
    Handle<UiImage> Icon_AdImage;
    Handle<SceneObject> Icon_AdTextGroup;
    Handle<SceneObject> Icon_AdSmallGroup;
    Handle<UiImage> Icon_AdSmallImage;
    Handle<SceneObject> Icon_AdThreeGroup;
    std::vector<Handle<UiImage>> Icon_AdThreeImages;
    Handle<SceneObject> Icon_AdVideoGroup;
    Handle<UiImage> Icon_Advideo;
    Handle<SceneObject> Icon_AdCloseBtn;
    Handle<SceneObject> Icon_AdCloseIcon;
    /// Source and title labels.
    Handle<TextLabel> Icon_AdSourceText;
    Handle<TextLabel> Icon_AdTitle;

    void showNativeAD(const VexNaviteAdData& adInfo) override;
    void infoNative() override;
    /// Shows or hides the whole view.
    void setIconShow(bool show);
    /// Anchors a rectangle at the screen edge or corner the icon record names, offset inwards and kept on the
    /// screen.
    void positionAssay(SceneObject& rect, const VexIconAd& icon) const;

protected:
    SceneObject* GetRoot() const override { return Icon_NativeGroup.Get(); }
};

} // namespace hc::game
