#include "engine/ui/grid_layout.h"

#include "engine/core/scene_object.h"

#include <algorithm>

namespace hc {

void GridLayout::Arrange() {
    SceneObject& object = GetObject();
    const int columns = std::max(1, mColumns);
    int index = 0;
    for (size_t i = 0; i < object.GetChildCount(); ++i) {
        SceneObject& child = *object.GetChild(i);
        if (!child.IsActiveSelf() || child.IsBeingDestroyed())
            continue;
        const int column = index % columns;
        const int row = index / columns;
        RectPose& pose = child.AddRectPose();
        // Children hang from the top-left corner of the grid, whatever anchors they came with.
        pose.mAnchorMin = pose.mAnchorMax = Vec2(0.0f, 1.0f);
        pose.mPivot = Vec2(0.0f, 1.0f);
        pose.mSize = mCellSize;
        pose.mAnchoredPosition = Vec2(mPadding.x + static_cast<float>(column) * (mCellSize.x + mSpacing.x),
                                      -mPadding.y - static_cast<float>(row) * (mCellSize.y + mSpacing.y));
        ++index;
    }
    const int rows = (index + columns - 1) / columns;
    RectPose& own = object.AddRectPose();
    own.mSize.y = mPadding.y * 2.0f + static_cast<float>(rows) * mCellSize.y +
                  static_cast<float>(std::max(0, rows - 1)) * mSpacing.y;
}

} // namespace hc
