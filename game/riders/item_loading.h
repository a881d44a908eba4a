#pragma once
// Loading a rider's items (weapons and shields) by path: one routine walks the catalogue's tables
// and, for each slot that wants a row's item, polls the request once a frame,
//   auto request = rd::Assets::LoadAsync(path);
//   while (!request->isDone()) co_await rd::NextFrame();
// (a loop rather than Until with a capturing lambda: g++ 12 mishandles a lambda temporary inside
// a co_await expression and releases its captures twice), then instantiates the template.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/data/assets.h"

namespace riderduel {

// "<folder>/<resourceName>", the path of an item template below the assets root.
std::string ItemPath(const std::string& folder, const std::string& resourceName);

// A new instance (without a parent, where the template places it) of a finished request's
// template, or null with an error naming the asset when nothing usable was loaded.
rd::SceneObject* CreateLoadedItem(rd::AssetRequest& request, const char* who);

// The child of `item` at `index` (an item's handle anchor), or null with an error naming the
// item and the index when the template has no such child.
rd::Transform* ItemAnchor(rd::SceneObject& item, int index, const std::string& path);

// One slot of a rider's loadout: the catalogue identity it wants (asked afresh before every look,
// since a wait lies between looks; 0: none) and what becomes of its new item.
struct ItemSlot {
    std::function<int()> wanted;
    std::function<void(rd::SceneObject& item, const std::string& path)> take;
    // While this slot wants nothing, the slots after it are not looked at for the row.
    bool emptyEndsRow = false;
};

// One catalogue table as a walk reads it: row `index` (false past the end), read afresh at each
// step, and the slots looked at for each row, in order.
struct ItemRow {
    int id = 0;
    std::string path;
};
struct ItemWalk {
    std::function<bool(size_t index, ItemRow& row)> row;
    std::vector<ItemSlot> slots;
};
// The identity that `settings()` (a rider's settings in the current level, or null) wants in
// `slot`, as a slot asks it; 0 without settings.
template <class Settings, class Id>
std::function<int()> SlotWants(Settings* (*settings)(), Id Settings::*slot) {
    return [settings, slot] {
        const Settings* s = settings();
        return s ? static_cast<int>(s->*slot) : 0;
    };
}

// The weapon and shield tables of the level catalogue, below their asset folders.
ItemWalk WeaponWalk(std::vector<ItemSlot> slots);
ItemWalk ShieldWalk(std::vector<ItemSlot> slots);

// Walks the tables in order, each row through its slots; each wanted item is loaded over frames
// and handed to its slot. Ends at once when `owner` is gone after a load; `done` runs after the
// last walk. `who` names the rider in the log.
rd::Routine LoadItemSlots(rd::Ref<rd::Component> owner, std::vector<ItemWalk> walks,
                          const char* who, std::function<void()> done = {});

}  // namespace riderduel
