// The pose decides the duel: on the shipped content, played headless through the real pointer
// path, an aimed weapon wins where a careless pose does not.
#include <gtest/gtest.h>

#include "tools/pose_table/duel_bench.h"

namespace riderduel {
namespace {

using bench::Drag;
using bench::DuelBench;
using bench::Loadout;
using bench::Outcome;

const std::string kAssets = std::string(RD_SOURCE_DIR) + "/assets";

// The spear and round shield loadout, held level a metre ahead of the hand: a reach that beats the
// opponents of levels 3, 7 and 9, whose strikes a careless pose meets; the others need a pose
// read from them (tools/pose_table finds a winning pose for every level).
const Loadout kSpear{WeaponList::Spear_01, WeaponList::None, ShieldList::Shield_Viking_01,
                     ShieldList::None};
const std::vector<Drag> kLevelAim = {{3, 0.25f, 0}, {7, 0, 0, true, 0}};
// The hand dropped and both items pointed at the ground: they swing under the opponent.
const std::vector<Drag> kCareless = {{3, 0, -0.6f}, {7, 0, 0, true, -80}, {6, 0, 0, true, -100}};

TEST(ContentPose, AnAimedSpearWinsWhereOnePointedAtTheGroundDoesNot) {
    DuelBench duel(kAssets);
    duel.dt = 1.0f / 30;
    for (int level : {2, 6, 8}) {
        SCOPED_TRACE(level + 1);
        EXPECT_EQ(duel.Play(level, kSpear, kLevelAim).outcome, Outcome::Win);
        EXPECT_NE(duel.Play(level, kSpear, kCareless).outcome, Outcome::Win);
    }
}

TEST(ContentPose, TheLastOpponentStrikesARiderWhoDoesNotPose) {
    DuelBench duel(kAssets);
    duel.dt = 1.0f / 30;
    const Loadout sword{WeaponList::Sword_01, WeaponList::None, ShieldList::None, ShieldList::None};
    EXPECT_EQ(duel.Play(23, sword, kCareless).outcome, Outcome::Loss);
}

}  // namespace
}  // namespace riderduel
