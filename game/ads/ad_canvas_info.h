#pragma once

#include "engine/core/handle.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_image.h"
#include "game/ads/native_ad_view.h"

#include <vector>

namespace hc::game {

/// The full native ad view: title, source, action button, one of several media layouts and a close button,
/// laid out from the host's native-ad message. Every reference is optional configuration.
class ADCanvasInfo : public NativeAdView {
public:
    ADCanvasInfo() : NativeAdView("", true) {}

    /// Root of the ad, shown while an ad is up.
    Handle<SceneObject> NativeAd;
    /// Big-image layout and its image.
    Handle<SceneObject> AdImageGroup;
    Handle<UiImage> AdImage;
    /// The texts (title, source), tappable as a click when the ad says so.
    Handle<SceneObject> AdTextGroup;
    /// Small-image layout and its image.
    Handle<SceneObject> AdSmallGroup;
    Handle<UiImage> AdSmallImage;
    /// Three-image layout (its object carries an image too) and its images.
    Handle<SceneObject> AdThreeGroup;
    std::vector<Handle<UiImage>> AdThreeImages;
    /// Video layout and its still image.
    Handle<SceneObject> AdVideoGroup;
    Handle<UiImage> Advideo;
    /// The close button (with an image that gets the tint) and its icon.
    Handle<SceneObject> AdCloseBtn;
    Handle<SceneObject> AdCloseIcon;
    /// The action button and its label.
    Handle<SceneObject> AdBtn;
    Handle<TextLabel> AdBtnText;
    /// Source and title labels.
    Handle<TextLabel> AdSourceText;
    Handle<TextLabel> AdTitle;

    void showNativeAD(const VexNaviteAdData& adInfo) override;
    void infoNative() override;

protected:
    /// Fits the canvas scaler (on this object or above it) to the screen's orientation.
    void OnFirstFrame() override;
    SceneObject* GetRoot() const override { return NativeAd.Get(); }
};

} // namespace hc::game
