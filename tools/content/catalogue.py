"""The level catalogue held by the LevelController template, and the managers' templates.

Opponent poses are in the opponent's own space (handles relative to its root, which faces the
player); its item rotations are world Euler degrees. An item pointing along world -x points at
the approaching player's rider; yaw 180 points straight across at the near lane.
"""
from .doc import comp, obj, r
from .riders import FOOT_POS, HAND_POS, HEAD_POS, PELVIS

WEAPONS = ["Axe_Crystal_01", "Axe_Ornate_01", "Axe_Ornate_02", "Dagger_Katana_01", "Spear_01",
           "Spear_02", "Spear_Ornate_01", "Sword_01", "Sword_Cutlass_01", "Sword_Double_Crystal_01",
           "Sword_Straight_01", "Carrot", "Snake", "Log", "ToiletPump"]
SHIELDS = ["Shield_Heater_01", "Shield_Heater_02", "Shield_Knight_01", "Shield_Ornate_02",
           "Shield_Skull_01", "Shield_Viking_01", "ShieldHalf_02"]
W = {n: i + 1 for i, n in enumerate(WEAPONS)}
S = {n: i + 1 for i, n in enumerate(SHIELDS)}

LABELS = {"Axe_Crystal_01": "Crystal Axe", "Axe_Ornate_01": "Ornate Axe", "Axe_Ornate_02": "Great Axe",
          "Dagger_Katana_01": "Katana", "Spear_01": "Spear", "Spear_02": "Tasselled Spear",
          "Spear_Ornate_01": "Ornate Spear", "Sword_01": "Sword", "Sword_Cutlass_01": "Cutlass",
          "Sword_Double_Crystal_01": "Double Crystal Sword", "Sword_Straight_01": "Longsword",
          "Carrot": "Carrot", "Snake": "Snake", "Log": "Log", "ToiletPump": "Toilet Pump",
          "Shield_Heater_01": "Blue Heater", "Shield_Heater_02": "Red Heater",
          "Shield_Knight_01": "Knight's Shield", "Shield_Ornate_02": "Ornate Round",
          "Shield_Skull_01": "Skull Shield", "Shield_Viking_01": "Viking Round",
          "ShieldHalf_02": "Buckler"}


def pose(lh=None, rh=None, lf=None, rf=None, head=(0, 0, 0), body=None, lw=(0, 0, 0), rw=(0, 0, 0)):
    return {
        "LeftHandTargetPos": r(list(lh or HAND_POS(-1))),
        "RightHandTargetPos": r(list(rh or HAND_POS(1))),
        "LeftFootTargetPos": r(list(lf or FOOT_POS(-1))),
        "RightFootTargetPos": r(list(rf or FOOT_POS(1))),
        "HeadTargetRot": list(head),
        "BodyTargetPos": r(list(body or PELVIS)),
        "LeftWeaponTargetRot": list(lw),
        "RightWeaponTargetRot": list(rw),
    }


def rider(name, p, w1=None, w2=None, s1=None, s2=None):
    return {"CharacterName": name, "rigSettings": p,
            "firstWeapon": W.get(w1, 0), "secondWeapon": W.get(w2, 0),
            "firstShield": S.get(s1, 0), "secondShield": S.get(s2, 0)}


# Opponents from the mildest to the most dangerous, each read during its presentation and
# answered by the pose: the rotation of its weapon is the one it strikes with (pitch 330 holds the
# tip high, 30 low; a lower yaw points further across at the near lane), a second item or shield
# held high (pitch 320) or low (pitch 40) guards that height, and the reach is the item's: a
# sword or a snake must be met close, a lance strikes from far. The designers picked these from
# measured variants (tools/pose_table --sweep): no one pose beats them all, and each can be
# beaten by a pose that reads it.
OPPONENTS = [
    rider("Crystal Mage", pose(rh=(0.22, 1.86, 0.3), lh=(-0.26, 1.72, 0.3), rw=(0, 230, 0),
                               lw=(40, 240, 0)), "Sword_Double_Crystal_01", "Axe_Crystal_01"),
    rider("Farmhand", pose(rh=(0.24, 1.95, 0.34), lh=(-0.3, 1.6, 0.3), rw=(0, 250, 0),
                           lw=(40, 240, 0), body=(0, 1.5, -0.2)), "Carrot", None, "ShieldHalf_02"),
    rider("Snake Charmer", pose(rh=(0.22, 1.8, 0.34), rw=(330, 230, 0)), "Snake"),
    rider("Stable Boy", pose(rh=(0.24, 1.92, 0.3), rw=(330, 205, 0)), "ToiletPump"),
    rider("Duelist", pose(rh=(0.22, 1.85, 0.3), lh=(-0.25, 1.7, 0.32), rw=(0, 230, 0),
                          lw=(350, 215, 0)), "Spear_01", "Dagger_Katana_01"),
    rider("Squire", pose(rh=(0.24, 1.9, 0.3), rw=(0, 230, 0)), "Spear_01"),
    rider("Woodcutter", pose(rh=(0.25, 1.95, 0.28), lh=(-0.3, 1.6, 0.3), rw=(330, 205, 0),
                             lw=(350, 262, 0)), "Axe_Ornate_02", None, "Shield_Heater_01"),
    rider("Pikeman", pose(rh=(0.22, 1.8, 0.34), rw=(0, 230, 0)), "Spear_01"),
    rider("Black Baron", pose(rh=(0.2, 1.8, 0.36), lh=(-0.3, 1.85, 0.38), rw=(0, 230, 0),
                              lw=(40, 240, 0)), "Spear_01", None, "Shield_Skull_01"),
    rider("Knight", pose(rh=(0.24, 1.88, 0.32), lh=(-0.3, 1.76, 0.36), rw=(0, 230, 0),
                         lw=(320, 240, 0)), "Spear_01", None, "Shield_Knight_01"),
    rider("Champion", pose(rh=(0.22, 1.82, 0.34), lh=(-0.3, 1.78, 0.36), rw=(0, 230, 0),
                           lw=(40, 240, 0)), "Spear_Ornate_01", None, "Shield_Ornate_02"),
    rider("Lumberjack", pose(rh=(0.24, 1.9, 0.34), lh=(-0.3, 1.6, 0.3), rw=(30, 205, 0),
                             lw=(320, 240, 0), body=(0, 1.5, -0.2)), "Log", None,
          "Shield_Viking_01"),
]

# Level n plays OPPONENT_OF_LEVEL[n - 1]: the first levels introduce the opponents one by one;
# from level 7 on the hardest come back in turn, a new one arriving now and then, so no level
# is much easier than the one before.
OPPONENT_OF_LEVEL = [0, 1, 2, 3, 4, 5, 6, 7, 6, 7, 8, 9, 8, 9, 10, 8, 9, 10, 11, 10, 11, 10, 11, 11]

# (name, ADSActive, first weapon, second weapon, first shield, second shield)
LOADOUTS = [
    ("Sword and Heater", False, "Sword_01", None, "Shield_Heater_01", None),
    ("Spear and Viking Round", False, "Spear_01", None, "Shield_Viking_01", None),
    ("Twin Katanas", False, "Dagger_Katana_01", "Dagger_Katana_01", None, None),
    ("Axe and Buckler", False, "Axe_Ornate_01", None, "ShieldHalf_02", None),
    ("Cutlass and Red Heater", False, "Sword_Cutlass_01", None, "Shield_Heater_02", None),
    ("Carrot and Skull", True, "Carrot", None, "Shield_Skull_01", None),
    ("Snake and Knight's Shield", True, "Snake", None, "Shield_Knight_01", None),
    ("Log and Longsword", True, "Log", "Sword_Straight_01", None, None),
    ("Toilet Pump and Ornate Round", True, "ToiletPump", None, "Shield_Ornate_02", None),
    ("Crystal Pair", True, "Sword_Double_Crystal_01", "Axe_Crystal_01", None, None),
    ("Ornate Spear and Great Axe", True, "Spear_Ornate_01", "Axe_Ornate_02", None, None),
]


def picture_path(name):
    return "Sprites/Loadouts/" + name.replace(" ", "").replace("'", "")


def loadouts():
    out = []
    for name, ads, w1, w2, s1, s2 in LOADOUTS:
        out.append({"WeaponAndShieldCombineName": name, "ADSActive": ads,
                    "CombineFirstWeapon": W.get(w1, 0), "CombineSeconWeapon": W.get(w2, 0),
                    "CombineFirstShield": S.get(s1, 0), "CombineSecondShield": S.get(s2, 0),
                    "sprite": picture_path(name)})
    return out


def levels():
    out = []
    for i, opponent in enumerate(OPPONENT_OF_LEVEL):
        out.append({"LevelName": "Level %d" % (i + 1), "AICharacterSettingIndex": opponent,
                    "MyCharacterSettings": rider("Player", pose())})
    return out


def level_controller():
    return obj("LevelController", comps=[comp(
        "LevelController",
        weapons=[{"WeaponName": LABELS[n], "WeaponID": W[n], "WeaponResourceName": n,
                  "offset": [0, 0, 0]} for n in WEAPONS],
        shields=[{"ShieldName": LABELS[n], "ShieldID": S[n], "ShieldResourceName": n,
                  "offset": [0, 0, 0]} for n in SHIELDS],
        weaponAndShieldCombines=loadouts(),
        AICharacterSettings=OPPONENTS,
        levelControl={"levels": levels()})])


def app_value_controller():
    return obj("AppValueController", comps=[comp(
        "AppValueController", CurrentLevelWinCoin=150, CurrentLevelKeyCount=3, CollectCount=1,
        StabilSpendCoin=500,
        playerData={"ID": "", "name": "Rider", "VIP": False, "DeviceID": "", "LoginActive": False,
                    "AvatarIndex": "0"})])


def bare_manager(type_name):
    return obj(type_name, comps=[comp(type_name)])
