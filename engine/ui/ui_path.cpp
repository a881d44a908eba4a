/*
 * Finds a UI object by a slash-separated path of names and gives the screen pixel at its centre
 * for a tap. UiTapPoint resolves the path in the running world, brings the layout up to date and
 * rejects objects that are inactive, have no UiRect or are centred off screen. Failures return
 * null or false with a message in `error`, and outPixel is written on success alone.
 */
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace rd {

namespace {

// Keeps empty parts so the caller can reject them: "a//b" gives "a", "" and "b", and "a/" ends
// with "". The result has at least one part even for an empty path, so parts[0] is valid.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Of several objects with one name the active one wins, else the first.
template <class Range>
Transform* Pick(const Range& candidates, std::string_view name) {
    Transform* first = nullptr;
    for (Transform* t : candidates) {
        SceneObject* go = t->sceneObject();
        // Objects already waiting to be destroyed are passed over, even if they are still active.
        if (go->name != name || go->destroyRequested()) continue;
        if (go->activeInTree()) return t;
        if (!first) first = t;
    }
    return first;
}

}  // namespace

// Settles on one object per part and does not go back: if the chosen "A" has no child "B", the
// search fails even when another "A" has one.
Transform* FindUiObject(World& world, const std::string& path, std::string& error) {
    std::vector<std::string> parts = SplitPath(path);
    for (const std::string& p : parts)
        if (p.empty()) {
            error = Str("UI path '", path, "' has an empty part");
            return nullptr;
        }
    std::vector<Transform*> roots;
    for (const auto& o : world.objects())
        if (o && !o->transform()->parent()) roots.push_back(o->transform());
    Transform* t = Pick(roots, parts[0]);
    if (!t) {
        error = Str("UI path '", path, "': no root object named '", parts[0], "'");
        return nullptr;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        Transform* next = Pick(t->children(), parts[i]);
        if (!next) {
            error = Str("UI path '", path, "': '", t->sceneObject()->name, "' has no child named '",
                        parts[i], "'");
            return nullptr;
        }
        t = next;
    }
    return t;
}

bool UiTapPoint(const std::string& path, Vec2& outPixel, std::string& error) {
    World* world = World::CurrentOrNull();
    if (!world) {
        error = Str("UI path '", path, "': no world is running");
        return false;
    }
    Transform* t = FindUiObject(*world, path, error);
    if (!t) return false;
    // Pick falls back to inactive objects, so a path can resolve to one that cannot be tapped.
    if (!t->sceneObject()->activeInTree()) {
        error = Str("UI path '", path, "': the object is inactive");
        return false;
    }
    const UiRect* rt = t->sceneObject()->GetComponent<UiRect>();
    if (!rt) {
        error = Str("UI path '", path, "': the object has no UiRect");
        return false;
    }
    // Must come before worldCenter, which reads the rectangle and Transform that the layout
    // writes.
    world->System<UiSystem>().Layout();
    const Vec2 c = rt->worldCenter();
    if (!Rect{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}.Contains(
            c.x, c.y)) {
        error = Str("UI path '", path, "': its centre (", c.x, ", ", c.y, ") lies off screen");
        return false;
    }
    outPixel = c;
    return true;
}

}  // namespace rd
