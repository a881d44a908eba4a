// SDL events through the input backend: drawable pixels with y up, one press per physical
// press, touches driving the primary pointer and marking the device handheld.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/input.h"
#include "platform/native/gl_driver_pin.h"
#include "platform/native/sdl_input.h"
#include "platform/native/sdl_window.h"

namespace rd {
namespace {

// Builds SDL events by hand, passes them to SdlInput and reads the result back through the static
// Input state. Handled events take effect at the next NextFrame, so a test sends its events,
// advances one frame and then checks presses, releases and positions. The fixture opens an
// offscreen window and records its drawable size, which the position checks flip or scale against.
// Input is shared by the whole process, so it is reset before and after each test.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the window opens, because SDL reads the variable when its video part starts;
        // no display is needed then.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        KeepGlDriverLoaded();
        std::string error;
        if (!window_.Open({200, 400, "input", false}, error)) GTEST_SKIP() << error;
        window_.DrawableSize(width_, height_);
        Input::Reset();
    }
    void TearDown() override { Input::Reset(); }

    // The frame begins before the queue is flushed into it, so a press delivered here counts as
    // this frame's press.
    void NextFrame() {
        Input::NewFrame(1.0f / 60);
        input_->Flush();
    }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that matches the type may be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        EXPECT_TRUE(input_->Handle(e));
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        EXPECT_TRUE(input_->Handle(e));
    }

    NativeWindow window_;
    // Member initialisers run before SetUp opens the window, so this backend gets null; the tests
    // replace it with one bound to window_.
    std::unique_ptr<SdlInput> input_ = std::make_unique<SdlInput>(nullptr);
    int width_ = 0, height_ = 0;
};

TEST_F(SdlInputTest, MouseArrivesInDrawablePixelsWithYUpOnTheNextFrame) {
    input_ = std::make_unique<SdlInput>(window_.window());
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 30);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "queued until the input phase";
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts y down from the top edge: in a drawable 400 high, y 30 becomes 370.
    EXPECT_EQ(Input::mousePosition(), (Vec2{20.0f, static_cast<float>(height_ - 30)}));
    Mouse(SDL_MOUSEMOTION, 50, 60);
    Mouse(SDL_MOUSEBUTTONUP, 50, 60);
    NextFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::isHandheld());
}

TEST_F(SdlInputTest, FingersDrivePointerAndTouchesAndSynthesisedMouseEventsAreIgnored) {
    input_ = std::make_unique<SdlInput>(window_.window());
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID);  // the same press, made up by SDL
    Finger(SDL_FINGERDOWN, 78, 0.1f, 0.9f);
    NextFrame();
    EXPECT_TRUE(Input::isHandheld());
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // Finger positions are fractions with y down, so (0.5, 0.25) lands at half the width and 0.75
    // of the height. Neither the made-up press at (100, 100) nor the second finger moves the
    // pointer.
    EXPECT_EQ(Input::mousePosition(), (Vec2{width_ * 0.5f, height_ * 0.75f}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // A finger id freed by a lift is reused by the next finger.
    Finger(SDL_FINGERDOWN, 99, 0.2f, 0.2f);
    NextFrame();
    bool reused = false;
    for (const Touch& t : Input::touches()) reused = reused || t.fingerId == 0;
    EXPECT_TRUE(reused);
}

TEST_F(SdlInputTest, KeysWheelAndRepeats) {
    input_ = std::make_unique<SdlInput>(window_.window());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F3;
    input_->Handle(key);
    key.key.repeat = 1;  // held down: not a new press
    input_->Handle(key);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // A fractional step, which the whole-number wheel field could not carry.
    wheel.wheel.preciseY = 1.5f;
    input_->Handle(wheel);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown("f3"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 1.5f);
    key.type = SDL_KEYUP;
    key.key.repeat = 0;
    input_->Handle(key);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyUp("f3"));
    EXPECT_FALSE(Input::GetKey("f3"));
}

}  // namespace
}  // namespace rd
