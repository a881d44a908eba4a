/*
 * Copies the state of a duel into a plain record by value, so the record holds no reference to
 * riders that are later destroyed. RecordDuel reads the player, the opponent and the current
 * level, and leaves the record's defaults wherever one of them is absent. The Take helpers turn a
 * possibly null reference into values plus a present flag, and HandlesOf settles which slot each
 * handle goes into.
 */
#include "game/match/duel_record.h"

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/player_controller.h"

namespace riderduel {

using namespace rd;

namespace {
void Take(HandlePose& pose, const Ref<Transform>& handle) {
    const Transform* t = handle.get();
    pose.present = t != nullptr;
    if (!t) return;
    pose.localPosition = t->localPosition();
    pose.localRotation = t->localRotation();
}
void Take(AnimatorMoment& moment, const Ref<Animator>& animator) {
    const Animator* a = animator.get();
    moment.present = a != nullptr;
    if (!a) return;
    moment.state = a->currentState();
    moment.time = a->stateTime();
}
}  // namespace

// Each handle lands in the slot of its own enum value, whatever the order of kRigPointOrder. The
// array holds pointers to t's own references, so it must not outlive t.
std::array<const Ref<Transform>*, 8> HandlesOf(const TargetTransform& t) {
    std::array<const Ref<Transform>*, 8> handles{};
    for (RigPoints point : kRigPointOrder)
        handles[static_cast<size_t>(point)] = &HandleOf(t, point);
    return handles;
}

DuelRecord RecordDuel(const GameManager& gm) {
    DuelRecord r;
    PlayerController* pc = gm.player();
    if (!pc) return r;
    // A player rider is enough for a valid record: without an opponent slots 2 and 3 stay not
    // present, and without a level controller levelIndex stays -1.
    r.valid = true;
    r.random = Random::source();
    r.frameStep = Time::fixedStep;
    r.physicsRemainder = gm.world().System<Physics>().stepRemainder();
    Take(r.animators[0], pc->characterAnimator);
    Take(r.animators[1], pc->characterHorseAnimator);
    if (const AICharacterController* ai = gm.opponent()) {
        Take(r.animators[2], ai->aiCharacterAnimator);
        Take(r.animators[3], ai->aiHorseAnimator);
    }
    if (const LevelController* lc = LevelController::Instance) {
        r.levelIndex = lc->LevelCurrentIndex;
        if (const Level* level = lc->CurrentLevel) {
            const CharacterSettings& mine = level->MyCharacterSettings;
            r.firstWeapon = mine.firstWeapon;
            r.secondWeapon = mine.secondWeapon;
            r.firstShield = mine.firstShield;
            r.secondShield = mine.secondShield;
        }
    }
    if (const CharacterIKController* ik = pc->characterIKController.get()) {
        const auto handles = HandlesOf(ik->targetTransform);
        for (size_t i = 0; i < handles.size(); ++i) Take(r.handles[i], *handles[i]);
    }
    return r;
}

}  // namespace riderduel
