#include "game/ads/more_item.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/ads/more_game_ctrl.h"

#include <stdexcept>

namespace hc::game {

void MoreItem::OnCreate() {
    if (Button* button = GetObject().GetComponent<Button>())
        mListener = button->ClickEvent().Add([self = Handle<MoreItem>(this)] {
            if (self)
                self->OnClickEvent();
        });
}

void MoreItem::OnDestroy() {
    if (Button* button = GetObject().GetComponent<Button>())
        button->ClickEvent().Remove(mListener);
    mListener = 0;
}

void MoreItem::Init(const std::string& name, const std::string& channel, const std::string& company,
                    PictureRef sprite) {
    (void)channel;
    (void)company;
    if (TextLabel* label = itemName.Get())
        label->SetText(name);
    if (UiImage* image = itemIamge.Get())
        image->SetPicture(std::move(sprite));
}

void MoreItem::OnClickEvent() {
    MoreGameCtrl* ctrl = GetObject().GetComponentInParent<MoreGameCtrl>();
    if (!ctrl)
        throw std::runtime_error("MoreItem: no MoreGameCtrl on this entry or above it");
    ctrl->ADMoreGame(_Index);
}

} // namespace hc::game
