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
    void OnTriggerEnter(rd::Collider& other) override;
};

}  // namespace riderduel
