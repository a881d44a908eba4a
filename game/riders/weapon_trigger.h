#pragma once
// On a trigger volume of an item: the hit rule. While the match flow's GAMESTART holds, an
// item of one side touching the other side's rider bursts that rider (and clears GAMESTART);
// touching the other side's item breaks this item.
#include "engine/core/engine.h"

namespace riderduel {

class Weapon;

class WeaponTrigger : public rd::Component {
public:
    rd::Ref<Weapon> weapon;  // the item's root Weapon, found at start

    template <class V>
    void fields(V& v) {
        v("weapon", weapon);
    }

    void Start() override;
    void OnTriggerBegin(rd::Collider& other) override;

    // What a player sees: a strike flashes white-gold with this item lit up and the camera
    // moving onto the contact; a clash throws orange sparks where the two items met.
    static constexpr rd::Color kStrikeColor{1.0f, 0.95f, 0.55f, 1};
    static constexpr rd::Color kClashColor{1.0f, 0.62f, 0.15f, 1};
    static constexpr int kStrikeSparks = 18;
    static constexpr int kClashSparks = 10;

private:
    // Halfway between this trigger volume and what it touched, world metres.
    rd::Vec3 ContactPoint(const rd::Collider& other) const;
    void ShowStrike(const rd::Collider& other);
};

}  // namespace riderduel
