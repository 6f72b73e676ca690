#pragma once

#include "engine/core/component.h"

namespace hc::game {

/// An ad icon shown exactly while the host's channel switch showAdIcon says so, as read at its first frame.
class AdShowIcon : public Component {
public:
    /// Shows or hides the icon's own object.
    void ChengeShow(bool show);

protected:
    /// Follows the ClientIdeMessage's showAdIcon; throws (keeping the visibility) when there is none.
    void OnFirstFrame() override;
};

} // namespace hc::game
