#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"

namespace hc::game {

/// A small details view of the privacy texts with a link to the host's full privacy-policy screen. Its
/// operations are bound to the view's buttons by the scene set-up.
class ZinPPDetails : public Component {
public:
    /// The view's text (configuration).
    Handle<TextLabel> contetText;
    /// The view's root, hidden by hide (configuration).
    Handle<SceneObject> View;
    /// The scrolling area of the text (configuration).
    Handle<ScrollView> scrollView;

    /// Opens the host's privacy-policy screen.
    void show();
    /// Hides View.
    void hide();
};

} // namespace hc::game
