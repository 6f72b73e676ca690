#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/resources/picture.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_image.h"

#include <cstdint>
#include <string>

namespace hc::game {

/// One entry of the more-games panel: icon and title; a click opens the game's store page through the
/// MoreGameCtrl on this object or the nearest ancestor that has one.
class MoreItem : public Component {
public:
    /// The icon (configuration).
    Handle<UiImage> itemIamge;
    /// The title (configuration).
    Handle<TextLabel> itemName;
    /// The entry number (state).
    int32_t _Index = 0;

    /// Sets title and icon; channel and company are not used.
    void Init(const std::string& name, const std::string& channel, const std::string& company, PictureRef sprite);
    /// Opens this entry's store page. Throws when no MoreGameCtrl is on this object or above it.
    void OnClickEvent();

protected:
    /// Listens to the button on its own object.
    void OnCreate() override;
    /// Stops listening.
    void OnDestroy() override;

private:
    UiListenerId mListener = 0;
};

} // namespace hc::game
