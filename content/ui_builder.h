#pragma once

#include "engine/math/math.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_element.h"

#include <string>

namespace hc {
class Button;
class Engine;
class SceneObject;
class UiImage;
} // namespace hc

namespace hc::content {

/// Where a rectangle sits in its parent: anchors (fractions of the parent), position of the pivot from the
/// anchors, size and pivot, all in canvas units of the reference resolution.
struct Place {
    Vec2 mAnchorMin{0.5f, 0.5f};
    Vec2 mAnchorMax{0.5f, 0.5f};
    Vec2 mPosition{0.0f, 0.0f};
    Vec2 mSize{100.0f, 100.0f};
    Vec2 mPivot{0.5f, 0.5f};

    /// A rectangle of this size centred on a point of the parent given as a fraction of it.
    static Place At(Vec2 anchor, Vec2 size, Vec2 offset = {0.0f, 0.0f}) { return {anchor, anchor, offset, size}; }
    /// A rectangle filling the parent, inset on every side by a margin.
    static Place Fill(float margin = 0.0f) {
        return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-2.0f * margin, -2.0f * margin}};
    }
};

/// A top-level canvas scaled from a reference resolution (matching the height by default).
SceneObject& MakeCanvas(Engine& engine, const std::string& name, int sortOrder, Vec2 reference = {1920.0f, 1080.0f},
                        float match = 1.0f);
/// A UI rectangle below a parent.
SceneObject& MakeRect(SceneObject& parent, const std::string& name, const Place& place);
/// A plain coloured panel (an image without picture).
UiImage& AddPanel(SceneObject& object, const UiColour& colour);
/// A text label.
TextLabel& AddLabel(SceneObject& object, const std::string& text, float size,
                    TextAlignment alignment = TextAlignment::MiddleCentre, const UiColour& colour = {1, 1, 1, 1});
/// A button with a coloured face and a caption child named "Text".
Button& MakeButton(SceneObject& parent, const std::string& name, const Place& place, const std::string& caption,
                   const UiColour& face = {0.95f, 0.62f, 0.12f, 1.0f}, float textSize = 40.0f);

} // namespace hc::content
