#include "engine/ui/text_label.h"
#include "ui_fixture.h"

#include <gmock/gmock.h>

namespace hc::test {
namespace {

using ::testing::ElementsAre;

class TextLabelTest : public UiFixture {
protected:
    TextLabel& mLabel = MakeFill("label", MakeCanvas("canvas")).AddComponent<TextLabel>();
};

TEST_F(TextLabelTest, ALineBreakInTheTextStartsANewLine) {
    mLabel.SetText("第一行\n第二行\r\nthird\n");
    EXPECT_THAT(mLabel.GetVisibleLines(), ElementsAre("第一行", "第二行", "third", ""));
    mLabel.SetText("");
    EXPECT_THAT(mLabel.GetVisibleLines(), ElementsAre(""));
}

TEST_F(TextLabelTest, AVisibleCountCutsBetweenCharactersAndKeepsTheWholeText) {
    mLabel.SetText("任务\n完成");
    mLabel.SetVisibleCharacters(4); // the line break counts as a character
    EXPECT_EQ(mLabel.GetVisibleText(), "任务\n完");
    EXPECT_THAT(mLabel.GetVisibleLines(), ElementsAre("任务", "完"));
    EXPECT_EQ(mLabel.GetText(), "任务\n完成");
    mLabel.SetVisibleCharacters(99);
    EXPECT_EQ(mLabel.GetVisibleText(), "任务\n完成");
}

} // namespace
} // namespace hc::test
