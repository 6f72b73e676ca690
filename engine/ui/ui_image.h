#pragma once

#include "engine/resources/picture.h"
#include "engine/ui/ui_element.h"

namespace hc {

/// Which way an image's fill amount cuts it.
enum class ImageFill {
    /// The shown part grows from the left edge (from the right when reversed).
    Horizontal,
    /// The shown part grows from the bottom edge (from the top when reversed).
    Vertical,
};

/// An image: a picture (or a plain colour where there is none) stretched over the element's rectangle and
/// tinted by a colour. The fill amount shows only part of it, for bars and progress indicators: 1 shows all
/// of it, 0 nothing.
class UiImage : public UiElement {
public:
    /// A white, fully filled image without a picture; images do not take taps.
    UiImage() : UiElement(false) {}

    /// The picture; null draws the colour alone.
    const PictureRef& GetPicture() const { return mPicture; }
    /// Sets the picture (null clears it).
    void SetPicture(PictureRef picture) { mPicture = std::move(picture); }
    /// Tint (opaque white by default, which shows the picture as it is).
    const UiColour& GetColour() const { return mColour; }
    /// Sets the tint.
    void SetColour(const UiColour& colour) { mColour = colour; }
    /// Shown fraction, 0 to 1 (1 by default).
    float GetFillAmount() const { return mFillAmount; }
    /// Sets the shown fraction, kept within 0 to 1 (a value that is not a number counts as 0).
    void SetFillAmount(float amount);
    /// Direction of the fill.
    ImageFill GetFillMethod() const { return mFillMethod; }
    /// Sets the direction of the fill.
    void SetFillMethod(ImageFill method) { mFillMethod = method; }
    /// True when the fill grows from the right or top edge.
    bool IsFillReversed() const { return mFillReversed; }
    /// Makes the fill grow from the right or top edge instead.
    void SetFillReversed(bool reversed) { mFillReversed = reversed; }

    /// The part of a rectangle (the element's on screen) that the fill shows; the picture is cut, not
    /// squeezed, so the same fraction of the picture's width or height is drawn there.
    UiRect GetFilledRect(const UiRect& rect) const;

private:
    PictureRef mPicture;
    UiColour mColour{1.0f, 1.0f, 1.0f, 1.0f};
    float mFillAmount = 1.0f;
    ImageFill mFillMethod = ImageFill::Horizontal;
    bool mFillReversed = false;
};

} // namespace hc
