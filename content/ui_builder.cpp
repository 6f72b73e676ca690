#include "content/ui_builder.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_image.h"

namespace hc::content {

SceneObject& MakeCanvas(Engine& engine, const std::string& name, int sortOrder, Vec2 reference, float match) {
    SceneObject& object = engine.CreateObject(name);
    object.AddRectPose();
    object.AddComponent<Canvas>().SetSortOrder(sortOrder);
    auto& scaler = object.AddComponent<CanvasScaler>();
    scaler.SetMode(CanvasScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution(reference);
    scaler.SetMatch(match);
    return object;
}

SceneObject& MakeRect(SceneObject& parent, const std::string& name, const Place& place) {
    SceneObject& object = parent.GetEngine().CreateObject(name, &parent);
    RectPose& pose = object.AddRectPose();
    pose.mAnchorMin = place.mAnchorMin;
    pose.mAnchorMax = place.mAnchorMax;
    pose.mAnchoredPosition = place.mPosition;
    pose.mSize = place.mSize;
    pose.mPivot = place.mPivot;
    return object;
}

UiImage& AddPanel(SceneObject& object, const UiColour& colour) {
    auto& image = object.AddComponent<UiImage>();
    image.SetColour(colour);
    return image;
}

TextLabel& AddLabel(SceneObject& object, const std::string& text, float size, TextAlignment alignment,
                    const UiColour& colour) {
    auto& label = object.AddComponent<TextLabel>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetAlignment(alignment);
    label.SetColour(colour);
    return label;
}

Button& MakeButton(SceneObject& parent, const std::string& name, const Place& place, const std::string& caption,
                   const UiColour& face, float textSize) {
    SceneObject& object = MakeRect(parent, name, place);
    AddPanel(object, face);
    auto& button = object.AddComponent<Button>();
    SceneObject& text = MakeRect(object, "Text", Place::Fill(8.0f));
    AddLabel(text, caption, textSize, TextAlignment::MiddleCentre, {0.08f, 0.08f, 0.1f, 1.0f});
    return button;
}

} // namespace hc::content
