/*
 * Stores platform events as they arrive and replays them in order through `InputFeed` when `Flush`
 * is called.
 */
#include "engine/input/input_queue.h"

#include "engine/input/input.h"

namespace rd {

// Leaves `canceled` false, so a canceled touch has to be pushed as a whole `Event`.
void InputQueue::Push(Kind kind, Vec2 position, int id, float amount, std::string key) {
    Event e;
    e.kind = kind;
    e.position = position;
    e.id = id;
    e.amount = amount;
    e.key = std::move(key);
    queue_.push_back(std::move(e));
}

void InputQueue::Flush() {
    // `lastFromTouch_` is not cleared here, so each Flush sets the flag again, which restores it
    // after an `Input::Reset`. It goes before the events so that it already matches them.
    if (lastFromTouch_ >= 0) InputFeed::SetHandheld(lastFromTouch_ == 1);
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Kind::PointerDown:
                // For pointer events `id` is the mouse button; the feed ignores values outside
                // 0..2.
                InputFeed::PointerDown(e.position, e.id);
                break;
            case Kind::PointerMove:
                InputFeed::PointerMove(e.position);
                break;
            case Kind::PointerUp:
                InputFeed::PointerUp(e.position, e.id);
                break;
            case Kind::Wheel:
                InputFeed::Wheel(e.amount);
                break;
            case Kind::KeyDown:
                InputFeed::KeyDown(e.key);
                break;
            case Kind::KeyUp:
                InputFeed::KeyUp(e.key);
                break;
            case Kind::TouchDown:
                InputFeed::TouchDown(e.id, e.position);
                break;
            case Kind::TouchMove:
                InputFeed::TouchMove(e.id, e.position);
                break;
            case Kind::TouchUp:
                InputFeed::TouchUp(e.id, e.position, e.canceled);
                break;
        }
    }
    queue_.clear();
}

}  // namespace rd
