/*
 * Turns catalogue rows into item instances in a rider's slots. A walk pairs a row reader with the
 * slots that look at each row; LoadItemSlots goes through the rows, loads a path when a slot wants
 * that row's identity, and hands the new instance to the slot's callback. The rider's code decides
 * what holding the item means.
 */
#include "game/riders/item_loading.h"

#include "engine/data/template.h"
#include "game/catalogue/level_records.h"
#include "game/riders/rider_links.h"

namespace riderduel {

std::string ItemPath(const std::string& folder, const std::string& resourceName) {
    return folder + "/" + resourceName;
}

rd::SceneObject* CreateLoadedItem(rd::AssetRequest& request, const char* who) {
    const std::shared_ptr<const rd::Asset>& asset = request.asset();
    const rd::Template* t = asset ? asset->AsTemplate() : nullptr;
    // Covers both a load that gave no asset and an asset that is not a template.
    if (!t) {
        // The asset module has logged why; this names the rider and the slot's path.
        rd::Log::Warning(
            rd::Str(who, ": no item template at '", request.path(), "'; the slot stays empty"));
        return nullptr;
    }
    return rd::CreateInstance(*t);
}

rd::Transform* ItemAnchor(rd::SceneObject& item, int index, const std::string& path) {
    rd::Transform* anchor = item.transform()->GetChild(index);
    if (!anchor)
        rd::Log::Error(rd::Str("item template '", path, "' has no child at index ", index,
                               " (the handle anchor); it has ", item.transform()->childCount()));
    return anchor;
}

ItemWalk WeaponWalk(std::vector<ItemSlot> slots) {
    return {[](size_t i, ItemRow& row) {
                // The size is tested at every step because frames may pass between rows while an
                // item loads.
                if (i >= links::WeaponTable().size()) return false;
                const Weapons w = links::WeaponTable()[i];
                row = {static_cast<int>(w.WeaponID),
                       ItemPath(links::WeaponsFolder(), w.WeaponResourceName)};
                return true;
            },
            std::move(slots)};
}

ItemWalk ShieldWalk(std::vector<ItemSlot> slots) {
    return {[](size_t i, ItemRow& row) {
                if (i >= links::ShieldTable().size()) return false;
                const Shields s = links::ShieldTable()[i];
                row = {static_cast<int>(s.ShieldID),
                       ItemPath(links::ShieldsFolder(), s.ShieldResourceName)};
                return true;
            },
            std::move(slots)};
}

// The owner reference and the walks are taken by value so that they live as long as the routine.
// The text behind `who` is not copied, so it must outlast the routine; a string literal does.
rd::Routine LoadItemSlots(rd::Ref<rd::Component> owner, std::vector<ItemWalk> walks,
                          const char* who, std::function<void()> done) {
    for (const ItemWalk& walk : walks) {
        ItemRow row;
        for (size_t i = 0; walk.row(i, row); ++i) {
            for (const ItemSlot& slot : walk.slots) {
                const int wanted = slot.wanted();
                if (wanted == 0 && slot.emptyEndsRow) break;
                // Zero means none, so it is skipped even if a row had identity 0. Two slots
                // wanting the same row each load it and get an instance of their own.
                if (wanted == 0 || wanted != row.id) continue;
                auto request = rd::Assets::LoadAsync(row.path);
                while (!request->isDone()) co_await rd::NextFrame();
                // Must come before `take`: the callbacks may point into the owner.
                if (!owner) co_return;
                if (rd::SceneObject* item = CreateLoadedItem(*request, who))
                    slot.take(*item, row.path);
            }
        }
    }
    // Also runs when no slot wanted anything, but not after the early exit above.
    if (done) done();
}

}  // namespace riderduel
