#pragma once

#include "engine/core/handle.h"
#include "engine/ui/ui_element.h"

namespace hc {

class SceneObject;

/// A scroll view: its own rectangle is the viewport, and one child, the content, slides inside it. What
/// lies outside the viewport is clipped: it is neither drawn nor hit by taps.
///
/// The normalised position says which part of the content shows, per axis from 0 to 1: x 0 shows the
/// content's left edge and 1 its right edge; y 0 shows its bottom edge and 1 its top edge, so (0, 1) is
/// the top-left. Content no larger than the viewport on an axis sits at the viewport's left (or top) edge.
class ScrollView : public UiElement {
public:
    /// A scroll view at its top-left position.
    ScrollView() : UiElement(true) {}

    /// The content object: the one set (null once it is destroyed), or the first child when none was set.
    SceneObject* GetContent() const;
    /// Sets the content object, a direct child of the scroll view's object.
    void SetContent(SceneObject* content) {
        mContent = content;
        mContentSet = true;
    }
    /// The normalised position (0, 1 by default: the top-left).
    Vec2 GetNormalizedPosition() const { return mPosition; }
    /// Scrolls to a normalised position; each part is kept within 0 to 1.
    void SetNormalizedPosition(Vec2 position);
    /// True when the content moves sideways (true by default).
    bool ScrollsHorizontally() const { return mHorizontal; }
    /// True when the content moves up and down (true by default).
    bool ScrollsVertically() const { return mVertical; }
    /// Chooses the axes the content may move along.
    void SetScrollAxes(bool horizontal, bool vertical);

    /// Moves the content with a drag of this many pixels on the engine's screen (up and right positive).
    void ScrollBy(Vec2 screenDelta);
    /// Drag: ScrollBy.
    void OnDrag(Vec2 screenDelta) override { ScrollBy(screenDelta); }

    /// Where the content sits for the current position, given the viewport and the content's own laid-out
    /// rectangle (only its size is used).
    UiRect PlaceContent(const UiRect& viewport, const UiRect& content) const;

private:
    Handle<SceneObject> mContent;
    bool mContentSet = false; // a destroyed content must not be replaced by some other child
    Vec2 mPosition{0.0f, 1.0f};
    bool mHorizontal = true;
    bool mVertical = true;
};

} // namespace hc
