#include "engine/ui/canvas.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_scaler.h"

namespace hc {

bool Canvas::IsTopLevel() const {
    const SceneObject* parent = GetObject().GetParent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

float Canvas::GetScaleFactor(Vec2 screenSize) const {
    const CanvasScaler* scaler = GetObject().GetComponent<CanvasScaler>();
    return scaler && scaler->IsEnabled() ? scaler->ComputeScaleFactor(screenSize) : 1.0f;
}

} // namespace hc
