#include "engine/ui/dropdown.h"
#include "ui_fixture.h"

#include <gmock/gmock.h>

#include <vector>

namespace hc::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DropdownTest : public UiFixture {
protected:
    DropdownTest() {
        mDropdown.AddOptions({"简体中文", "English"});
        mDropdown.ValueChangedEvent().Add([this](int value) { mValues.push_back(value); });
    }

    SceneObject& mCanvas = MakeCanvas("canvas");
    Dropdown& mDropdown =
        MakeRect("language", mCanvas, Vec2(0.5f), Vec2(0.0f), Vec2(160.0f, 30.0f)).AddComponent<Dropdown>();
    std::vector<int> mValues;
};

TEST_F(DropdownTest, NotifiesOnlyWhenTheValueChanges) {
    mDropdown.SetValue(0); // already 0
    mDropdown.SetValue(1);
    mDropdown.SetValue(1);
    mDropdown.SetValue(7); // kept at the last option, which it already is
    mDropdown.SetValue(-3);
    EXPECT_THAT(mValues, ElementsAre(1, 0));
    EXPECT_EQ(mDropdown.GetValue(), 0);
    EXPECT_EQ(mDropdown.GetCaption(), "简体中文");
}

TEST_F(DropdownTest, SetValueWithoutNotifyMovesTheValueSilently) {
    mDropdown.SetValueWithoutNotify(5);
    EXPECT_EQ(mDropdown.GetValue(), 1);
    EXPECT_EQ(mDropdown.GetCaption(), "English");
    mDropdown.SetValue(1);
    EXPECT_THAT(mValues, IsEmpty());
}

TEST_F(DropdownTest, RebuildingTheOptionsThenSelectingTheCurrentChoiceNotifiesOnlyWhenItIsNotTheFirst) {
    mDropdown.SetValueWithoutNotify(1);
    mDropdown.ClearOptions();
    EXPECT_EQ(mDropdown.GetValue(), 0);
    EXPECT_EQ(mDropdown.GetCaption(), "");
    mDropdown.AddOptions({"简体中文", "English"});
    mDropdown.SetValue(0);
    EXPECT_THAT(mValues, IsEmpty());
    mDropdown.SetValue(1);
    EXPECT_THAT(mValues, ElementsAre(1));
}

TEST_F(DropdownTest, ChoosingFromTheOpenListClosesItAndNotifies) {
    mDropdown.OnTap();
    EXPECT_TRUE(mDropdown.IsOpen());
    mDropdown.Choose(1);
    EXPECT_FALSE(mDropdown.IsOpen());
    EXPECT_THAT(mValues, ElementsAre(1));

    mDropdown.SetInteractable(false);
    mDropdown.OnTap();
    EXPECT_FALSE(mDropdown.IsOpen()) << "a locked dropdown does not open";
}

} // namespace
} // namespace hc::test
