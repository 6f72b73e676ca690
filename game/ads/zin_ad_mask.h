#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <string>

namespace hc::game {

/// Keeps the ad mask's view hidden.
///
/// Inbound operation: Show (any text).
class ZinADMask : public Component {
public:
    /// Declares the inbound operation.
    ZinADMask();

    /// The mask's visual (configuration).
    Handle<SceneObject> View;

    /// Hides View; the text is not read.
    void Show(const std::string& val);

protected:
    /// Hides View.
    void OnFirstFrame() override;
};

} // namespace hc::game
