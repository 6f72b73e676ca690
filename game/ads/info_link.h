#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/ads/show_info.h"

#include <string>

namespace hc::game {

/// A link in the privacy texts that opens a page of the viewer.
class InfoLink : public Component {
public:
    /// Opens the page linkId of the ShowInfo in the scene; nothing when there is none.
    void OnclickLink(const std::string& linkId);
};

/// Holds a reference to the viewer for a button; no behaviour.
class ShowInfoBtn : public Component {
public:
    /// The viewer (configuration).
    Handle<ShowInfo> _showInfo;
};

} // namespace hc::game
