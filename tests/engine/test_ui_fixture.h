/*
 * Gives each UI test a fresh World on a 720 x 1280 screen, so the centre that objects are placed
 * around is (360, 640). The pointer helpers do not touch the UI directly: each queues a closure
 * and runs one frame, and the hook set in the constructor replays the queue during that frame's
 * Input phase. When a helper returns, the frame has therefore already handled the event.
 */
#pragma once
// A world with a screen of a chosen size, builders for small UI trees and pointer events fed
// through the real input path (an Input-phase hook ahead of the UI system's).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace rd::test {

inline std::shared_ptr<Font> TestFont() {
    // Loaded once per process and shared by the tests. A failed load is reported by the first call
    // only; later calls return the same empty pointer.
    static std::shared_ptr<Font> font = [] {
        std::string error;
        auto f = Font::LoadFile(RD_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf", error);
        EXPECT_TRUE(f) << error;
        return f;
    }();
    return font;
}

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        Screen::Set(720, 1280);
        Font::SetDefault(TestFont());
        world.AddHook(Phase::Input, "test.feed", [this] {
            // The queue is taken out before it is run, so an event queued meanwhile waits for the
            // next frame. The clear is needed because a moved-from vector has no guaranteed
            // contents.
            auto events = std::move(pending_);
            pending_.clear();
            for (auto& e : events) e();
        });
    }

    SceneObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        SceneObject* go = world.CreateObject(name);
        go->AddComponent<UiRect>();
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return go;
    }
    // A point-anchored rectangle: centre `pos` from the parent's centre, size `size`.
    SceneObject* MakeRect(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
        SceneObject* go = world.CreateObject(name, parent->transform());
        auto* rt = go->AddComponent<UiRect>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    Image* MakeImage(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
        return MakeRect(parent, name, pos, size)->AddComponent<Image>();
    }
    Button* MakeButton(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                       int* clicks) {
        SceneObject* go = MakeRect(parent, name, pos, size);
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        // Keeps the raw pointer, so the counter must live as long as the button can be clicked.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    void Frame() { world.Step(1.0f / 60); }
    void Press(Vec2 p) {
        pending_.push_back([p] { InputFeed::PointerDown(p); });
        Frame();
    }
    void Move(Vec2 p) {
        pending_.push_back([p] { InputFeed::PointerMove(p); });
        Frame();
    }
    void Release(Vec2 p) {
        pending_.push_back([p] { InputFeed::PointerUp(p); });
        Frame();
    }
    // Press and release within one frame.
    void Tap(Vec2 p) {
        pending_.push_back([p] {
            InputFeed::PointerDown(p);
            InputFeed::PointerUp(p);
        });
        Frame();
    }

    World world;

private:
    std::vector<std::function<void()>> pending_;
};

}  // namespace rd::test
