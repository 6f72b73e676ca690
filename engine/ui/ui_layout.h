#pragma once

#include "engine/math/math.h"
#include "engine/ui/ui_rect.h"

#include <optional>
#include <vector>

namespace hc {

class Canvas;
class Engine;
class SceneObject;
struct RectPose;
class UiElement;

/// One layout pass over the UI: every shown rectangle of every enabled top-level canvas, in drawing order,
/// with its elements. The window's drawing walks canvases → rectangles → elements; taps are hit-tested on
/// the same pass. A layout holds plain pointers into the scene: build it, use it, drop it within one frame
/// (objects destroyed at the end of a tick leave it dangling).
///
/// Coordinates are screen pixels with the origin at the bottom-left and y up (see UiRect); window code
/// that works from the top-left converts with FlipY.
///
/// A rectangle is placed in its parent's rectangle from its RectPose, with canvas units turned into pixels
/// by the canvas's scale factor: the anchor corners are fractions of the parent (0, 0 bottom-left to 1, 1
/// top-right); its size is the span between the anchors plus the pose's size (so with anchors that meet,
/// just the size; with anchors spread, the size adds to or insets the span); the pivot is a fraction of the
/// rectangle itself, and the anchored position offsets the pivot from the point of the anchor span at the
/// pivot's fraction. An object without a RectPose fills its parent's rectangle. Rotation and scale of
/// scene objects are for drawing only; they change neither layout nor hit-testing.
class UiLayout {
public:
    /// One shown object below a canvas.
    struct Entry {
        /// The object (active, not being destroyed).
        SceneObject* mObject = nullptr;
        /// Its rectangle.
        UiRect mRect{};
        /// The area it may draw in and be hit in (the screen, cut by the scroll views above it).
        UiRect mClip{};
        /// Depth below the canvas object (0 for the canvas object itself).
        int mDepth = 0;
        /// Its enabled elements in the order they were added (drawn in that order).
        std::vector<UiElement*> mElements{};
    };
    /// One enabled top-level canvas.
    struct CanvasLayer {
        /// The canvas.
        Canvas* mCanvas = nullptr;
        /// Pixels per canvas unit (font sizes and pose values are multiplied by it).
        float mScaleFactor = 1.0f;
        /// Its shown objects, parents before children, children in sibling order (later is on top).
        std::vector<Entry> mEntries{};
    };

    /// Lays out the UI of the loaded scenes for the engine's screen size.
    static UiLayout Build(Engine& engine);
    /// Lays out the UI of the loaded scenes for a screen of this size.
    static UiLayout Build(Engine& engine, Vec2 screenSize);

    /// The canvases in drawing order (the last one on top).
    const std::vector<CanvasLayer>& GetCanvases() const { return mCanvases; }
    /// The screen size the layout was made for.
    Vec2 GetScreenSize() const { return mScreenSize; }
    /// The topmost element at a screen point that can receive taps, or null. Topmost means the canvas with
    /// the highest sort order first, then within it what is drawn last (later siblings, children over
    /// parents, later-added elements on one object).
    UiElement* HitTest(Vec2 point) const;
    /// The entry of an object in this layout, or null when it is not shown.
    const Entry* Find(const SceneObject& object) const;

    /// The rectangle of one object on or below a canvas, computed on its own (also for hidden objects and
    /// disabled canvases); the whole screen for a top-level canvas object; empty when there is no canvas.
    static std::optional<UiRect> ComputeRect(const SceneObject& object, Vec2 screenSize);
    /// The rectangle a pose gives inside a parent rectangle at a scale factor.
    static UiRect PlaceInParent(const UiRect& parent, const RectPose& pose, float scaleFactor);
    /// Converts a point between bottom-left and top-left origins (the same formula both ways).
    static Vec2 FlipY(Vec2 point, float screenHeight) { return {point.x, screenHeight - point.y}; }

private:
    void AddTree(CanvasLayer& layer, SceneObject& object, const UiRect& rect, const UiRect& clip, int depth);

    std::vector<CanvasLayer> mCanvases;
    Vec2 mScreenSize{0.0f, 0.0f};
};

} // namespace hc
