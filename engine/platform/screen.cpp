#include "engine/platform/screen.h"

namespace hc {

void Screen::SetSize(int width, int height) {
    mWidth = width > 0 ? width : 1;
    mHeight = height > 0 ? height : 1;
    if (!mOrientationFixed)
        mOrientation = mWidth >= mHeight ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    mOrientationFixed = orientation != ScreenOrientation::AutoRotation;
    if (mOrientationFixed)
        mOrientation = orientation;
    else
        SetSize(mWidth, mHeight);
}

} // namespace hc
