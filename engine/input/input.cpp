/*
 * Keeps one input state for the whole program: InputFeed functions write events into it and the
 * Input getters read it. NewFrame opens a frame by clearing the down and up marks, the wheel and
 * touch movement, while held keys and buttons carry over, so events must be fed after it to show
 * in that frame. Touches live in slots whose public part is copied to a separate list, and one
 * finger at a time also drives mouse button 0.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace rd {
namespace {

constexpr int kButtons = 3;
constexpr float kMouseAxisScale = 0.1f;

// lastFramePosition is the base for deltaPosition. The slot's own sinceChange keeps running
// between changes, while touch.sinceChange holds the value shown to callers.
struct TouchSlot {
    Touch touch;
    Vec2 lastFramePosition;
    float sinceChange = 0;
    bool changedThisFrame = false;
};

struct State {
    bool held[kButtons] = {};
    bool down[kButtons] = {};
    bool up[kButtons] = {};
    Vec2 position;
    Vec2 frameStartPosition;
    float wheel = 0;
    std::set<std::string, std::less<>> keysHeld, keysDown, keysUp;
    std::vector<TouchSlot> slots;
    std::vector<Touch> touches;  // the public view, rebuilt on change
    // -1 while no finger drives the pointer. When the driving finger lifts, fingers already down
    // don't take over; the next TouchDown does.
    int primaryFinger = -1;
    bool handheld = false;
};

State& S() {
    static State s;
    return s;
}

bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string_view k) {
    std::string s(k);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

void RebuildTouches() {
    auto& s = S();
    s.touches.clear();
    for (auto& slot : s.slots) s.touches.push_back(slot.touch);
}

// The pointer goes into the slots vector, so adding or erasing a slot can invalidate it.
TouchSlot* FindSlot(int id) {
    for (auto& slot : S().slots)
        if (slot.touch.fingerId == id) return &slot;
    return nullptr;
}

}  // namespace

bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && S().down[b];
}
bool Input::GetMouseButton(int b) {
    return ValidButton(b) && S().held[b];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && S().up[b];
}
Vec2 Input::mousePosition() {
    return S().position;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}
// An index out of range yields a default Touch, which looks like finger 0 in phase Began, so check
// touchCount first.
Touch Input::GetTouch(int i) {
    auto& t = S().touches;
    if (i < 0 || i >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(i)];
}
const std::vector<Touch>& Input::touches() {
    return S().touches;
}

bool Input::GetKeyDown(std::string_view k) {
    return S().keysDown.count(Lower(k)) != 0;
}
bool Input::GetKey(std::string_view k) {
    return S().keysHeld.count(Lower(k)) != 0;
}
bool Input::GetKeyUp(std::string_view k) {
    return S().keysUp.count(Lower(k)) != 0;
}
// Movement is measured from where the pointer stood at NewFrame: going from x 100 to 130 gives
// 3.0, however many moves came between.
float Input::GetAxis(std::string_view name) {
    auto& s = S();
    if (name == "Mouse X") return (s.position.x - s.frameStartPosition.x) * kMouseAxisScale;
    if (name == "Mouse Y") return (s.position.y - s.frameStartPosition.y) * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return s.wheel;
    Log::WarningOnce(Str("Input axis '", name, "' is not set up"));
    return 0;
}

bool Input::isHandheld() {
    return S().handheld;
}

void Input::NewFrame(float dt) {
    auto& s = S();
    for (int b = 0; b < kButtons; ++b) s.down[b] = s.up[b] = false;
    s.keysDown.clear();
    s.keysUp.clear();
    s.wheel = 0;
    s.frameStartPosition = s.position;
    // Ended touches leave; the rest become stationary until they move again.
    s.slots.erase(std::remove_if(s.slots.begin(), s.slots.end(),
                                 [](const TouchSlot& t) {
                                     // Ended touches are dropped here and not in TouchUp, so their
                                     // last phase stays readable until the next frame starts.
                                     return t.touch.phase == TouchPhase::Ended ||
                                            t.touch.phase == TouchPhase::Canceled;
                                 }),
                  s.slots.end());
    for (auto& slot : s.slots) {
        slot.sinceChange += dt;
        slot.touch.phase = TouchPhase::Stationary;
        slot.touch.deltaPosition = {};
        slot.lastFramePosition = slot.touch.position;
        slot.changedThisFrame = false;
        slot.touch.sinceChange = slot.sinceChange;
    }
    RebuildTouches();
}

// Held keys and buttons are forgotten too, so a release that arrives later finds nothing held and
// reports no Up.
void Input::Reset() {
    S() = State{};
}

namespace InputFeed {

void PointerDown(Vec2 p, int b) {
    if (!ValidButton(b)) return;
    auto& s = S();
    s.position = p;
    // Only a change from released to held counts as a press; a repeated press event doesn't set
    // down again.
    if (!s.held[b]) s.down[b] = true;
    s.held[b] = true;
}

void PointerMove(Vec2 p) {
    S().position = p;
}

void PointerUp(Vec2 p, int b) {
    if (!ValidButton(b)) return;
    auto& s = S();
    s.position = p;
    if (s.held[b]) s.up[b] = true;
    s.held[b] = false;
}

void Wheel(float notches) {
    S().wheel += notches;
}

void KeyDown(std::string_view key) {
    auto& s = S();
    std::string k = Lower(key);
    if (!s.keysHeld.count(k)) s.keysDown.insert(k);
    s.keysHeld.insert(k);
}

void KeyUp(std::string_view key) {
    auto& s = S();
    std::string k = Lower(key);
    if (s.keysHeld.erase(k)) s.keysUp.insert(k);
}

void TouchDown(int id, Vec2 p) {
    auto& s = S();
    if (FindSlot(id)) TouchUp(id, p, true);
    TouchSlot slot;
    slot.touch = {id, p, {}, 0, TouchPhase::Began};
    slot.lastFramePosition = p;
    slot.changedThisFrame = true;
    s.slots.push_back(slot);
    RebuildTouches();
    if (s.primaryFinger < 0) {
        s.primaryFinger = id;
        PointerDown(p, 0);
    }
}

void TouchMove(int id, Vec2 p) {
    auto& s = S();
    TouchSlot* slot = FindSlot(id);
    if (!slot) return;
    slot->touch.position = p;
    slot->touch.deltaPosition = p - slot->lastFramePosition;
    // A touch that starts and moves within one frame keeps Began, so readers don't miss its start.
    if (slot->touch.phase != TouchPhase::Began) slot->touch.phase = TouchPhase::Moved;
    // The first change in a frame publishes the time gathered so far; later ones keep that value,
    // because sinceChange is already zero by then. After two NewFrame calls of 0.016 s at rest,
    // two moves in one frame both show 0.032.
    slot->touch.sinceChange = slot->changedThisFrame ? slot->touch.sinceChange : slot->sinceChange;
    slot->sinceChange = 0;
    slot->changedThisFrame = true;
    RebuildTouches();
    if (s.primaryFinger == id) PointerMove(p);
}

void TouchUp(int id, Vec2 p, bool canceled) {
    auto& s = S();
    TouchSlot* slot = FindSlot(id);
    if (!slot) return;
    slot->touch.position = p;
    slot->touch.deltaPosition = p - slot->lastFramePosition;
    slot->touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    RebuildTouches();
    if (s.primaryFinger == id) {
        s.primaryFinger = -1;
        PointerUp(p, 0);
    }
}

void SetHandheld(bool handheld) {
    S().handheld = handheld;
}

}  // namespace InputFeed
namespace {

// Every world starts each frame's Input phase with Input::NewFrame, before any other input hook
// (platform events, scripts, the UI), and a new world starts with no input held.
constexpr int kNewFrameOrder = std::numeric_limits<int>::min();

// The constant exists for its initialiser, which registers the callback during static
// initialisation. The input state is shared, so a new world clears it for the others as well.
const bool kInstalled = [] {
    World::InstallInEveryWorld([](World& world) {
        Input::Reset();
        world.AddHook(
            Phase::Input, "Input.NewFrame", [] { Input::NewFrame(Time::realDelta); },
            kNewFrameOrder);
    });
    return true;
}();

}  // namespace

}  // namespace rd
