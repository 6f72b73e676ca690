#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace hc {

/// Arranges the active children of its object in a grid of equal cells, row by row from the top-left, and
/// fits its own height to the rows (so a list inside a scroll view scrolls as far as it reaches). Children
/// added at run time, such as entries cloned from a template, take their place at the end of the frame.
class GridLayout : public Component {
public:
    /// Size of one cell in canvas units.
    Vec2 mCellSize{200.0f, 200.0f};
    /// Gap between cells in canvas units.
    Vec2 mSpacing{20.0f, 20.0f};
    /// Cells per row (at least 1).
    int mColumns = 4;
    /// Space kept free inside the edges: left, top.
    Vec2 mPadding{20.0f, 20.0f};

    /// Places the children now (also done late in every frame).
    void Arrange();

protected:
    /// Late in the frame: places the children, after the frame's scripts added or removed some.
    void OnLateFrame() override { Arrange(); }
};

} // namespace hc
