#include "game/start/zin_pp_details.h"

#include "game/ads/my_ad_manager.h"

namespace hc::game {

void ZinPPDetails::show() { MyADManager::Instance().ShowYszc(); }

void ZinPPDetails::hide() {
    if (SceneObject* view = View.Get())
        view->SetActive(false);
}

} // namespace hc::game
