#include "game/ads/zin_ad_mask.h"

#include "engine/core/scene_object.h"

namespace hc::game {

ZinADMask::ZinADMask() {
    DeclareOperation("Show", [this](const std::string& val) { Show(val); });
}

void ZinADMask::Show(const std::string& val) {
    (void)val;
    if (SceneObject* view = View.Get())
        view->SetActive(false);
}

void ZinADMask::OnFirstFrame() {
    if (SceneObject* view = View.Get())
        view->SetActive(false);
}

} // namespace hc::game
