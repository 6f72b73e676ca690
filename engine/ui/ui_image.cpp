#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>

namespace hc {

void UiImage::SetFillAmount(float amount) { mFillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

UiRect UiImage::GetFilledRect(const UiRect& rect) const {
    const int axis = mFillMethod == ImageFill::Horizontal ? 0 : 1;
    UiRect filled = rect;
    filled.mSize[axis] = rect.mSize[axis] * mFillAmount;
    if (mFillReversed)
        filled.mMin[axis] = rect.mMin[axis] + rect.mSize[axis] - filled.mSize[axis];
    return filled;
}

} // namespace hc
