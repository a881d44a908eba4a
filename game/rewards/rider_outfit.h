#pragma once
// The player's rider wearing the store's selected items: one look per item ("Store/OutfitLooks")
// recolours a group of the rider template's parts by name: "Colours" the rider's team parts (and
// the trim), "Coat" the horse's body (and mane), "Plume" the helmet's plume (colour and length).
// The component sits on the player's rider template and applies the stored dataset when the rider
// starts, so every duel from the next one on shows the selection; the store also applies a new
// selection to the rider standing on the track at once.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/vec.h"
#include "game/rewards/store_records.h"

namespace riderduel {

struct OutfitLook {
    std::string ItemName;
    std::string target;  // "Colours", "Coat" or "Plume"
    rd::Color color{1, 1, 1, 1};
    rd::Color secondColor{1, 1, 1, 1};
    float length = 1;  // plume length relative to the template's

    template <class V>
    void fields(V& v) {
        v("ItemName", ItemName);
        v("target", target);
        v("color", color);
        v("secondColor", secondColor);
        v("length", length);
    }
};

struct OutfitLooks {
    std::vector<OutfitLook> looks;

    template <class V>
    void fields(V& v) {
        v("looks", looks);
    }
};

class RiderOutfit : public rd::Component {
public:
    std::string LooksAsset = "Store/OutfitLooks";
    std::string StoreKey = "UIStoreItems";

    template <class V>
    void fields(V& v) {
        v("LooksAsset", LooksAsset);
        v("StoreKey", StoreKey);
    }

    void OnWake() override;
    void Start() override;

    // Wears the selected, owned item of every category of `stores`; categories without one
    // leave their parts as they are.
    void Apply(const Stores& stores);
    // ItemNames worn now, in category order.
    const std::vector<std::string>& worn() const { return worn_; }

private:
    void Wear(const OutfitLook& look);
    std::vector<std::string> worn_;
    rd::Vec3 plumeRestSize_{};
    rd::Vec3 plumeRestPosition_{};
    bool plumeFound_ = false;
};

// The looks of `assetPath` (cached); empty with one error when the asset cannot be read.
const OutfitLooks& LoadOutfitLooks(const std::string& assetPath);
// Applies `stores` to the player's rider of the current duel, when there is one.
void ApplyStoreOutfitToPlayer(const Stores& stores);

}  // namespace riderduel
