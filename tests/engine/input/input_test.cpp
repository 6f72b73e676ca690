#include "engine/core/engine_fixture.h"
#include "engine/input/input.h"
#include "engine/log/log.h"

#include <cmath>
#include <limits>

namespace hc::test {
namespace {

class VirtualInput : public EngineFixture {
protected:
    Input& mInput = mEngine->AddService<Input>();
};

// Writes a button from inside the tick, as an on-screen control's frame hook would.
class PressInFrame : public Component {
public:
    bool mPress = false;

protected:
    void OnFrame() override {
        if (mPress)
            GetEngine().GetService<Input>()->SetButton("Fire", true);
        mPress = false;
    }
};

TEST_F(VirtualInput, AxesReadBackWhatWasWrittenUnderEachName) {
    mInput.SetAxis(Input::kHorizontalForMan, 0.5f);
    mInput.SetAxis(Input::kVerticalForMan, -1.0f);
    mInput.SetAxis(Input::kMouseX, 3.5f); // look movement is not limited to -1 ... 1
    mInput.SetAxis(Input::kMouseY, -0.25f);
    mInput.SetAxis(Input::kHorizontal, 1.0f);
    Tick();

    EXPECT_FLOAT_EQ(mInput.GetAxis("HorizontalForMan"), 0.5f);
    EXPECT_FLOAT_EQ(mInput.GetAxis("VerticalForMan"), -1.0f);
    EXPECT_FLOAT_EQ(mInput.GetAxis("Mouse X"), 3.5f);
    EXPECT_FLOAT_EQ(mInput.GetAxis("Mouse Y"), -0.25f);
    EXPECT_FLOAT_EQ(mInput.GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(mInput.GetAxis("Vertical"), 0.0f) << "an axis never written reads 0";

    mInput.SetAxis(Input::kHorizontalForMan, -0.75f);
    EXPECT_FLOAT_EQ(mInput.GetAxis("HorizontalForMan"), -0.75f) << "a write is visible at once";
}

TEST_F(VirtualInput, AnAxisRefusesAValueThatIsNotANumber) {
    LogCapture capture;
    mInput.SetAxis(Input::kMouseX, 0.5f);
    mInput.SetAxis(Input::kMouseX, std::numeric_limits<float>::quiet_NaN());
    mInput.SetAxis(Input::kMouseX, std::numeric_limits<float>::infinity());

    EXPECT_FLOAT_EQ(mInput.GetAxis(Input::kMouseX), 0.5f);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Mouse X"));
}

TEST_F(VirtualInput, APressBeforeATickIsDownForThatTickOnlyAndHeldUntilReleased) {
    mInput.SetButton("Fire", true);
    EXPECT_FALSE(mInput.GetButtonDown("Fire")) << "the edge belongs to the coming tick";
    Tick();
    EXPECT_TRUE(mInput.GetButton("Fire"));
    EXPECT_TRUE(mInput.GetButtonDown("Fire"));
    Tick();
    EXPECT_TRUE(mInput.GetButton("Fire"));
    EXPECT_FALSE(mInput.GetButtonDown("Fire"));

    mInput.SetButton("Fire", true); // a key repeat is no new press
    mInput.SetButton("Fire", false);
    Tick();
    EXPECT_FALSE(mInput.GetButton("Fire"));
    EXPECT_FALSE(mInput.GetButtonDown("Fire"));
    EXPECT_TRUE(mInput.GetButtonUp("Fire"));
    Tick();
    EXPECT_FALSE(mInput.GetButtonUp("Fire"));
}

TEST_F(VirtualInput, AQuickTapBetweenTwoTicksIsNotLost) {
    mInput.SetButton("Jump", true);
    mInput.SetButton("Jump", false);
    Tick();
    EXPECT_TRUE(mInput.GetButtonDown("Jump"));
    EXPECT_TRUE(mInput.GetButtonUp("Jump"));
    EXPECT_FALSE(mInput.GetButton("Jump"));
}

TEST_F(VirtualInput, APressWrittenDuringATickIsDownInTheNextTick) {
    auto& writer = mEngine->CreateObject("stick").AddComponent<PressInFrame>();
    Tick(); // first frame hooks run from here on
    writer.mPress = true;
    Tick();
    EXPECT_TRUE(mInput.GetButton("Fire"));
    EXPECT_FALSE(mInput.GetButtonDown("Fire"));
    Tick();
    EXPECT_TRUE(mInput.GetButtonDown("Fire"));
    Tick();
    EXPECT_FALSE(mInput.GetButtonDown("Fire"));
}

TEST_F(VirtualInput, TheBackKeyWentDownForOneTick) {
    mInput.TapBackKey();
    Tick();
    EXPECT_TRUE(mInput.GetBackKeyDown());
    Tick();
    EXPECT_FALSE(mInput.GetBackKeyDown());
}

TEST_F(VirtualInput, ReleaseAllZeroesAxesAndLetsHeldButtonsGoUp) {
    mInput.SetAxis(Input::kVerticalForMan, 1.0f);
    mInput.SetButton("Fire", true);
    Tick();
    mInput.ReleaseAll();
    Tick();
    EXPECT_FLOAT_EQ(mInput.GetAxis(Input::kVerticalForMan), 0.0f);
    EXPECT_FALSE(mInput.GetButton("Fire"));
    EXPECT_TRUE(mInput.GetButtonUp("Fire"));
}

} // namespace
} // namespace hc::test
