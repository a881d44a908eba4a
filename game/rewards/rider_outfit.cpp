/*
 * Recolours the rider's parts and resizes its plume to match the items selected in the store.
 * OnWake records the plume's template size and position, Start parses the stored dataset, and
 * Apply finds the look for each category's chosen item and passes it to Wear, which changes the
 * meshes by part name. The store can also call Apply on a standing rider through
 * ApplyStoreOutfitToPlayer. Looks are read once per asset path and shared by all riders.
 */
#include "game/rewards/rider_outfit.h"

#include <map>
#include <set>

#include "engine/data/assets.h"
#include "engine/data/fields.h"
#include "engine/data/fields_read.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "game/match/game_manager.h"

namespace riderduel {

using namespace rd;

namespace {
// Part names of the rider template, by what a look changes.
const std::set<std::string> kTeamParts{
    "Torso",     "Belly",     "Emblem", "LeftUpperArmMesh", "RightUpperArmMesh", "LeftCuff",
    "RightCuff", "Caparison", "Bridle"};
const std::set<std::string> kTrimParts{"Tabard",        "LeftForearmMesh", "RightForearmMesh",
                                       "CaparisonTrim", "SockFL",          "SockFR",
                                       "SockBL",        "SockBR"};
const std::set<std::string> kCoatParts{
    "Skull",   "Muzzle",  "EarL",    "EarR",    "NeckMesh", "Barrel", "Breast", "Rump",
    "ThighFL", "ThighFR", "ThighBL", "ThighBR", "ShinFL",   "ShinFR", "ShinBL", "ShinBR"};
// These parts take a coat look's secondColor, so the nose follows the mane and not the rest of the
// head.
const std::set<std::string> kManeParts{"Nose", "Mane", "TailMesh"};
constexpr const char* kPlume = "Plume";

// Visits `t` first, then its children depth first. `t` must not be null.
void Each(Transform* t, const std::function<void(Transform*)>& f) {
    f(t);
    for (int i = 0; i < t->childCount(); ++i) Each(t->GetChild(i), f);
}
}  // namespace

const OutfitLooks& LoadOutfitLooks(const std::string& assetPath) {
    static std::map<std::string, OutfitLooks> cache;
    auto it = cache.find(assetPath);
    if (it != cache.end()) return it->second;
    OutfitLooks looks;
    std::string error;
    if (auto asset = Assets::Load(assetPath, &error)) {
        ReadResult r = ReadJson(asset->json(), looks, assetPath);
        if (!r) error = r.error;
    }
    if (!error.empty()) Log::Error(Str("rider outfit: ", error, "; the rider keeps its colours"));
    // A failed read is cached too, so its error appears once per path and the asset is not tried
    // again. The returned reference stays valid when other paths are added, because std::map does
    // not move its entries.
    return cache[assetPath] = std::move(looks);
}

void RiderOutfit::OnWake() {
    Each(transform(), [this](Transform* t) {
        // The first "Plume" with a mesh wins; later ones are ignored.
        if (plumeFound_ || t->sceneObject()->name != kPlume) return;
        if (auto* mesh = t->sceneObject()->GetComponent<MeshRenderer>()) {
            plumeFound_ = true;
            // Taken before Start applies a look. Wear always works from these values, so wearing
            // one long plume after another does not add up the growth.
            plumeRestSize_ = mesh->size;
            plumeRestPosition_ = t->localPosition();
        }
    });
}

void RiderOutfit::Start() {
    // Nothing stored yet: the rider keeps its template look.
    if (!Prefs::HasKey(StoreKey)) return;
    Stores stores;
    // A damaged document is reported by the store; the rider then keeps its template look.
    if (!ParseStoreDocument(Prefs::GetString(StoreKey), stores).empty()) return;
    Apply(stores);
}

void RiderOutfit::Apply(const Stores& stores) {
    const OutfitLooks& looks = LoadOutfitLooks(LooksAsset);
    worn_.clear();
    for (const Category& category : stores.categories) {
        for (const Items& item : category.items) {
            // An item has to be both selected and bought; the first such item decides for its
            // category.
            if (!item.isSelected || !item.isBuyed) continue;
            for (const OutfitLook& look : looks.looks) {
                if (look.ItemName != item.ItemName) continue;
                Wear(look);
                worn_.push_back(item.ItemName);
                break;
            }
            // Ends the category even when no look carried the item's name, so a second selected
            // item is not tried.
            break;
        }
    }
    std::string names;
    for (const std::string& name : worn_) names += (names.empty() ? "" : ", ") + name;
    Log::Info(Str("the rider wears ", names.empty() ? std::string("its own colours") : names));
}

// Goes over the whole rider for one look. A target other than the three names below changes
// nothing.
void RiderOutfit::Wear(const OutfitLook& look) {
    Each(transform(), [&](Transform* t) {
        const std::string& name = t->sceneObject()->name;
        auto* mesh = t->sceneObject()->GetComponent<MeshRenderer>();
        if (!mesh) return;
        if (look.target == "Colours") {
            if (kTeamParts.count(name)) mesh->material.color = look.color;
            if (kTrimParts.count(name)) mesh->material.color = look.secondColor;
        } else if (look.target == "Coat") {
            if (kCoatParts.count(name)) mesh->material.color = look.color;
            if (kManeParts.count(name)) mesh->material.color = look.secondColor;
        } else if (look.target == "Plume" && name == kPlume && plumeFound_) {
            mesh->material.color = look.color;
            // Longer plumes grow out of the helmet along their own axis, not into it.
            float grow = plumeRestSize_.y * (look.length - 1);
            // A rest height of 0.4 and length 1.5 give grow 0.2 and height 0.6. The centre then
            // moves by half of that, 0.1, so the lower end stays in place; localRotation turns the
            // shift from the plume's axis into its parent's space.
            mesh->size = Vec3{plumeRestSize_.x, plumeRestSize_.y + grow, plumeRestSize_.z};
            t->SetLocalPosition(plumeRestPosition_ + t->localRotation() * Vec3{0, grow * 0.5f, 0});
        }
    });
}

void ApplyStoreOutfitToPlayer(const Stores& stores) {
    GameManager* gm = GameManager::Instance;
    SceneObject* rider = gm ? gm->myCharacter.get() : nullptr;
    // With no rider in place nothing is applied now; a rider that starts later reads the stored
    // dataset itself.
    if (!rider) return;
    if (auto* outfit = rider->GetComponent<RiderOutfit>()) outfit->Apply(stores);
}

}  // namespace riderduel
