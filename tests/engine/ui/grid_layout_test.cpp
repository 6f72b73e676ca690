#include "engine/ui/grid_layout.h"
#include "ui_fixture.h"

namespace hc::test {
namespace {

class GridLayoutTest : public UiFixture {};

TEST_F(GridLayoutTest, PlacesActiveChildrenRowByRowAndFitsItsHeight) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& list = MakeRect("List", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 100.0f});
    auto& grid = list.AddComponent<GridLayout>();
    grid.mCellSize = {100.0f, 50.0f};
    grid.mSpacing = {10.0f, 20.0f};
    grid.mPadding = {5.0f, 5.0f};
    grid.mColumns = 2;
    std::vector<SceneObject*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(&MakeRect("Item" + std::to_string(i), list, {0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}));
    items[1]->SetActive(false); // a hidden entry takes no cell
    Tick();

    // Rows of 50 with gaps of 20 and padding 5: three rows of the four shown entries make 5 + 50 + 20 + 50 + 5.
    EXPECT_FLOAT_EQ(list.GetRectPose()->mSize.y, 5.0f + 50.0f + 20.0f + 50.0f + 5.0f);
    const UiRect listRect = *UiLayout::ComputeRect(list, {1280.0f, 720.0f});
    const Vec2 topLeft(listRect.mMin.x, listRect.GetMax().y);
    const std::pair<int, Vec2> expected[] = {
        {0, {5.0f, -5.0f}}, {2, {115.0f, -5.0f}}, {3, {5.0f, -75.0f}}, {4, {115.0f, -75.0f}}};
    for (const auto& [index, offset] : expected) {
        const UiRect rect = *UiLayout::ComputeRect(*items[static_cast<size_t>(index)], {1280.0f, 720.0f});
        EXPECT_FLOAT_EQ(rect.mMin.x - topLeft.x, offset.x) << index;
        EXPECT_FLOAT_EQ(rect.GetMax().y - topLeft.y, offset.y) << index;
        EXPECT_EQ(rect.mSize, Vec2(100.0f, 50.0f)) << index;
    }
}

} // namespace
} // namespace hc::test
