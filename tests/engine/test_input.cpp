/*
 * Feeds touches, pointer presses, keys and wheel turns through InputFeed and checks what Input
 * reports within the same frame and the next. Input::NewFrame opens a frame: it ends the down and
 * up signals of the frame before, while held buttons and keys stay held. Events must therefore be
 * fed after it and queried before the next call. The input state is shared by the whole process,
 * so the fixture resets it around every test.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"

using namespace rd;

namespace {

class InputTest : public testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

}  // namespace

TEST_F(InputTest, TouchPhasesDeltasAndTheFirstFingerAsPrimaryPointer) {
    Input::NewFrame(0.016f);
    InputFeed::TouchDown(7, {100, 200});
    InputFeed::TouchDown(9, {300, 400});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // only the first finger drives the pointer
    EXPECT_EQ(Input::mousePosition(), (Vec2{100, 200}));

    Input::NewFrame(0.016f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    Input::NewFrame(0.02f);
    InputFeed::TouchMove(7, {110, 230});
    InputFeed::TouchMove(9, {500, 400});  // the second finger leaves the pointer alone
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.deltaPosition, (Vec2{10, 30}));
    // The touch last changed when it began; the two frames since then add 0.016 + 0.02.
    EXPECT_NEAR(t.sinceChange, 0.036f, 1e-6f);  // since this touch last changed
    EXPECT_EQ(Input::mousePosition(), (Vec2{110, 230}));
    // The axes report a tenth of the pointer's movement: 10 and 30 become 1 and 3.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 1.0f, 1e-6f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), 3.0f, 1e-6f);

    Input::NewFrame(0.016f);
    InputFeed::TouchUp(7, {110, 230});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::NewFrame(0.016f);
    ASSERT_EQ(Input::touchCount(), 1);  // ended touches leave at the next frame
    // The remaining finger moves up to index 0 but does not take over the pointer, so the button
    // stays up.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 9);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// A quick tap must not be lost: down and up are remembered for the frame even though the button is
// no longer held.
TEST_F(InputTest, PressAndReleaseInsideOneFrameReportBoth) {
    Input::NewFrame(0.016f);
    InputFeed::PointerDown({5, 5});
    InputFeed::PointerUp({5, 5});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::NewFrame(0.016f);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, KeysWheelAndUnknownAxes) {
    Input::NewFrame(0.016f);
    InputFeed::KeyDown("F3");
    // Wheel turns within a frame add up, 1 + 0.5 = 1.5, and the next frame starts from zero.
    InputFeed::Wheel(1);
    InputFeed::Wheel(0.5f);
    // Key names match regardless of case.
    EXPECT_TRUE(Input::GetKeyDown("f3"));
    EXPECT_TRUE(Input::GetKey("F3"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 1.5f);
    Input::NewFrame(0.016f);
    EXPECT_FALSE(Input::GetKeyDown("f3"));
    EXPECT_TRUE(Input::GetKey("f3"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
    InputFeed::KeyUp("f3");
    EXPECT_TRUE(Input::GetKeyUp("f3"));
    Log::Capture log;
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Horizontal"));
    EXPECT_FALSE(Input::GetMouseButton(7));  // out-of-range buttons are simply up
}
