"""The two horse-and-rider templates: models, the IK skeleton, the eight handles, struck parts.

A rider template faces +z in its own space. The player's stands at its start on the track facing
+x; the opponent is created by the match flow facing -x on the far lane.
"""
from .doc import (BOX, CAPSULE, CONE, CYLINDER, SPHERE, add, comp, limb, obj, part)

# Rest skeleton of the rider, each bone relative to its parent (metres).
PELVIS = (0, 1.55, -0.05)
SPINE = (0, 0.14, 0)
CHEST = (0, 0.20, 0)
NECK = (0, 0.20, 0)
HEAD = (0, 0.10, 0)
UPPER_ARM = (0.20, 0.16, 0)   # x mirrored for the left side
FOREARM = (0, -0.27, 0.06)
HAND = (0, -0.04, 0.25)
THIGH = (0.11, -0.03, 0)
CALF = (0.20, -0.18, 0.30)
FOOT = (-0.02, -0.42, -0.06)

CHEST_PATH = "Character/Pelvis/Spine/Chest"
BONES = {
    "pelvis": "Character/Pelvis",
    "spine": ["Character/Pelvis/Spine", CHEST_PATH],
    "neck": CHEST_PATH + "/Neck",
    "head": CHEST_PATH + "/Neck/Head",
    "leftUpperArm": CHEST_PATH + "/LeftUpperArm",
    "leftForearm": CHEST_PATH + "/LeftUpperArm/LeftForearm",
    "leftHand": CHEST_PATH + "/LeftUpperArm/LeftForearm/LeftHand",
    "rightUpperArm": CHEST_PATH + "/RightUpperArm",
    "rightForearm": CHEST_PATH + "/RightUpperArm/RightForearm",
    "rightHand": CHEST_PATH + "/RightUpperArm/RightForearm/RightHand",
    "leftThigh": "Character/Pelvis/LeftThigh",
    "leftCalf": "Character/Pelvis/LeftThigh/LeftCalf",
    "leftFoot": "Character/Pelvis/LeftThigh/LeftCalf/LeftFoot",
    "rightThigh": "Character/Pelvis/RightThigh",
    "rightCalf": "Character/Pelvis/RightThigh/RightCalf",
    "rightFoot": "Character/Pelvis/RightThigh/RightCalf/RightFoot",
}


def mirror(v, side):
    return (v[0] * side, v[1], v[2])


def rest(*chain):
    p = (0, 0, 0)
    for v in chain:
        p = add(p, v)
    return p


# Rest positions in the template's space (the handles start there).
HEAD_POS = rest(PELVIS, SPINE, CHEST, NECK, HEAD)
def HAND_POS(side): return rest(PELVIS, SPINE, CHEST, mirror(UPPER_ARM, side), FOREARM, HAND)
def FOOT_POS(side): return rest(PELVIS, mirror(THIGH, side), mirror(CALF, side), mirror(FOOT, side))


SKIN = (0.93, 0.76, 0.62)
STEEL = (0.74, 0.77, 0.82)
LEATHER = (0.36, 0.22, 0.12)
DARK = (0.12, 0.11, 0.12)

PLAYER = {
    "name": "PlayerRider", "tag": "Player", "team": (0.16, 0.42, 0.88), "trim": (0.96, 0.96, 0.92),
    "trousers": (0.86, 0.84, 0.78), "boots": (0.30, 0.20, 0.14), "horse": (0.60, 0.36, 0.19),
    "mane": (0.28, 0.16, 0.09), "hooves": (0.20, 0.15, 0.12), "marker": (0.20, 0.55, 1.0),
}
ENEMY = {
    "name": "EnemyRider", "tag": "Enemy", "team": (0.86, 0.16, 0.14), "trim": (0.18, 0.16, 0.16),
    "trousers": (0.28, 0.26, 0.28), "boots": (0.12, 0.10, 0.10), "horse": (0.22, 0.21, 0.24),
    "mane": (0.08, 0.08, 0.09), "hooves": (0.10, 0.09, 0.09), "marker": (1.0, 0.25, 0.2),
}


# --- the rider's body ------------------------------------------------------------------------

def hit(name, tag, collider, hides):
    """A struck part: a trigger volume with the rider's tag that hides its model pieces."""
    return obj(name, tag=tag, comps=[collider, comp("CharacterTriggerDisable", meshRenderer=hides)])


def capsule_hit(radius, height, center, direction=1):
    return comp("CapsuleCollider", isTrigger=True, radius=radius, height=height, center=list(center),
                direction=direction)


def arm(side, look, tag):
    s = "Left" if side < 0 else "Right"
    base = CHEST_PATH + "/" + s + "UpperArm"
    hand_children = [part(s + "Glove", SPHERE, (0.11, 0.11, 0.12), look["boots"])]
    if tag == "Enemy":
        # Where the opponent's items ride: weapons in the hands, shields on the forearms.
        if side > 0:
            hand_children += [obj("WeaponAnchor1"), obj("ShieldAnchor2", pos=(0.06, 0, -0.08))]
        else:
            hand_children += [obj("WeaponAnchor2"), obj("ShieldAnchor1", pos=(-0.06, 0, -0.08))]
    hand = obj(s + "Hand", pos=HAND, children=hand_children)
    forearm = obj(s + "Forearm", pos=FOREARM, children=[
        limb(s + "ForearmMesh", (0, 0, 0), HAND, 0.05, look["trim"]),
        part(s + "Cuff", CYLINDER, (0.12, 0.06, 0.12), look["team"], pos=(0, -0.02, 0.2),
             rot=(90, 0, 0)),
        hand,
    ])
    meshes = [base + "/" + s + "UpperArmMesh", base + "/" + s + "Pauldron",
              base + "/" + s + "Forearm/" + s + "ForearmMesh", base + "/" + s + "Forearm/" + s + "Cuff",
              base + "/" + s + "Forearm/" + s + "Hand/" + s + "Glove"]
    return obj(s + "UpperArm", pos=mirror(UPPER_ARM, side), children=[
        limb(s + "UpperArmMesh", (0, 0, 0), FOREARM, 0.062, look["team"]),
        part(s + "Pauldron", SPHERE, (0.17, 0.13, 0.17), STEEL, pos=(0.02 * side, 0.01, 0)),
        hit(s + "ArmHit", tag, capsule_hit(0.08, 0.5, (0, -0.14, 0.1)), meshes),
        forearm,
    ])


def leg(side, look, tag):
    s = "Left" if side < 0 else "Right"
    base = "Character/Pelvis/" + s + "Thigh"
    calf, foot = mirror(CALF, side), mirror(FOOT, side)
    meshes = [base + "/" + s + "ThighMesh", base + "/" + s + "Calf/" + s + "Boot",
              base + "/" + s + "Calf/" + s + "Foot/" + s + "Sole"]
    return obj(s + "Thigh", pos=mirror(THIGH, side), children=[
        limb(s + "ThighMesh", (0, 0, 0), calf, 0.075, look["trousers"]),
        hit(s + "LegHit", tag, capsule_hit(0.09, 0.45, (calf[0] * 0.5, calf[1] * 0.5, calf[2] * 0.5), 2),
            meshes),
        obj(s + "Calf", pos=calf, children=[
            limb(s + "Boot", (0, 0, 0), foot, 0.06, look["boots"]),
            obj(s + "Foot", pos=foot, children=[
                part(s + "Sole", BOX, (0.1, 0.08, 0.22), look["boots"], pos=(0, -0.02, 0.05))]),
        ]),
    ])


def character(look, tag):
    head_path = CHEST_PATH + "/Neck/Head"
    head = obj("Head", pos=HEAD, children=[
        part("HeadMesh", SPHERE, (0.22, 0.24, 0.22), SKIN, pos=(0, 0.1, 0)),
        part("Helmet", CYLINDER, (0.25, 0.12, 0.25), STEEL, pos=(0, 0.17, 0)),
        part("HelmetTop", SPHERE, (0.25, 0.14, 0.25), STEEL, pos=(0, 0.23, 0)),
        part("Visor", BOX, (0.2, 0.035, 0.04), DARK, pos=(0, 0.12, 0.11)),
        part("Plume", CAPSULE, (0.07, 0.3, 0.16), look["team"], pos=(0, 0.33, -0.06),
             rot=(-25, 0, 0)),
        hit("HeadHit", tag, comp("SphereCollider", isTrigger=True, radius=0.16, center=[0, 0.14, 0]),
            [head_path + "/" + n for n in ("HeadMesh", "Helmet", "HelmetTop", "Visor", "Plume")]),
    ])
    chest = obj("Chest", pos=CHEST, children=[
        part("Torso", CAPSULE, (0.40, 0.40, 0.27), look["team"], pos=(0, 0.06, 0)),
        part("Tabard", BOX, (0.3, 0.3, 0.04), look["trim"], pos=(0, 0.02, 0.13)),
        part("Emblem", SPHERE, (0.12, 0.12, 0.03), look["team"], pos=(0, 0.06, 0.155)),
        obj("Neck", pos=NECK, children=[
            part("NeckMesh", CYLINDER, (0.1, 0.12, 0.1), SKIN, pos=(0, 0.02, 0)), head]),
        arm(-1, look, tag),
        arm(1, look, tag),
    ])
    spine = obj("Spine", pos=SPINE, children=[
        part("Belly", CAPSULE, (0.34, 0.3, 0.23), look["team"], pos=(0, 0.08, 0)),
        part("Belt", CYLINDER, (0.35, 0.06, 0.24), LEATHER, pos=(0, -0.02, 0)),
        hit("TorsoHit", tag, capsule_hit(0.2, 0.62, (0, 0.16, 0)),
            ["Character/Pelvis/Spine/" + n for n in ("Belly", "Belt")] +
            [CHEST_PATH + "/" + n for n in ("Torso", "Tabard", "Emblem")] +
            [CHEST_PATH + "/Neck/NeckMesh"]),
        chest,
    ])
    pelvis = obj("Pelvis", pos=PELVIS, children=[
        part("Hips", BOX, (0.34, 0.16, 0.24), look["trousers"]),
        hit("PelvisHit", tag, comp("BoxCollider", isTrigger=True, size=[0.36, 0.2, 0.26]),
            ["Character/Pelvis/Hips"]),
        spine, leg(-1, look, tag), leg(1, look, tag),
    ])
    return obj("Character", comps=[
        comp("Animator"),
        comp("AnimatorSource", controller="Animations/Rider"),
        comp("BipedIK", references=BONES,
             bodyEffector={"target": "Targets/BodyTarget"},
             leftHandEffector={"target": "Targets/LeftHandTarget"},
             rightHandEffector={"target": "Targets/RightHandTarget"},
             leftFootEffector={"target": "Targets/LeftFootTarget"},
             rightFootEffector={"target": "Targets/RightFootTarget"}),
        comp("HeadEffector", target="Targets/HeadTarget", solver="Character"),
    ], children=[pelvis])


# --- the horse -----------------------------------------------------------------------------

def horse_leg(name, pos, look):
    knee = (0, -0.45, 0.0)
    return obj("Leg" + name, pos=pos, children=[
        limb("Thigh" + name, (0, 0.08, 0), knee, 0.09, look["horse"]),
        obj("Knee" + name, pos=knee, children=[
            limb("Shin" + name, (0, 0, 0), (0, -0.44, 0), 0.06, look["horse"]),
            part("Sock" + name, CYLINDER, (0.14, 0.12, 0.14), look["trim"], pos=(0, -0.38, 0)),
            part("Hoof" + name, CYLINDER, (0.15, 0.08, 0.17), look["hooves"], pos=(0, -0.5, 0.01)),
        ]),
    ])


def horse(look):
    head = obj("Head", pos=(0, 0.55, 0.3), children=[
        part("Skull", BOX, (0.22, 0.24, 0.34), look["horse"], pos=(0, 0.02, 0.1), rot=(35, 0, 0)),
        part("Muzzle", BOX, (0.19, 0.18, 0.24), look["horse"], pos=(0, -0.1, 0.3), rot=(35, 0, 0)),
        part("Nose", BOX, (0.17, 0.1, 0.06), look["mane"], pos=(0, -0.2, 0.4), rot=(35, 0, 0)),
        part("EarL", CONE, (0.06, 0.14, 0.05), look["horse"], pos=(-0.07, 0.18, 0.0)),
        part("EarR", CONE, (0.06, 0.14, 0.05), look["horse"], pos=(0.07, 0.18, 0.0)),
        part("EyeL", SPHERE, (0.04, 0.04, 0.04), DARK, pos=(-0.11, 0.06, 0.12)),
        part("EyeR", SPHERE, (0.04, 0.04, 0.04), DARK, pos=(0.11, 0.06, 0.12)),
        part("Bridle", BOX, (0.24, 0.04, 0.04), look["team"], pos=(0, -0.06, 0.22), rot=(35, 0, 0)),
    ])
    neck = obj("Neck", pos=(0, 0.18, 0.66), children=[
        limb("NeckMesh", (0, 0, 0), (0, 0.55, 0.3), 0.16, look["horse"]),
        part("Mane", BOX, (0.06, 0.62, 0.1), look["mane"], pos=(0, 0.32, 0.06), rot=(-29, 0, 0)),
        head,
    ])
    body = obj("Body", pos=(0, 1.12, 0), children=[
        part("Barrel", CAPSULE, (0.52, 1.5, 0.62), look["horse"], rot=(90, 0, 0)),
        part("Breast", SPHERE, (0.54, 0.6, 0.5), look["horse"], pos=(0, 0.04, 0.52)),
        part("Rump", SPHERE, (0.56, 0.6, 0.56), look["horse"], pos=(0, 0.06, -0.52)),
        part("Caparison", BOX, (0.62, 0.36, 0.86), look["team"], pos=(0, 0.1, -0.05)),
        part("CaparisonTrim", BOX, (0.63, 0.05, 0.87), look["trim"], pos=(0, -0.06, -0.05)),
        part("Saddle", BOX, (0.42, 0.08, 0.46), LEATHER, pos=(0, 0.33, -0.05)),
        part("SaddleHorn", CYLINDER, (0.07, 0.1, 0.07), LEATHER, pos=(0, 0.4, 0.16)),
        neck,
        obj("Tail", pos=(0, 0.18, -0.8), children=[
            limb("TailMesh", (0, 0, 0), (0, -0.5, -0.2), 0.065, look["mane"])]),
        horse_leg("FL", (-0.17, -0.12, 0.56), look),
        horse_leg("FR", (0.17, -0.12, 0.56), look),
        horse_leg("BL", (-0.17, -0.1, -0.56), look),
        horse_leg("BR", (0.17, -0.1, -0.56), look),
    ])
    return obj("Horse", comps=[comp("Animator"), comp("AnimatorSource", controller="Animations/Horse")],
               children=[body])


# --- handles, wind, preview ----------------------------------------------------------------

HANDLES = [  # (object, RigPoints value, bone path or None, start position in template space)
    ("HeadTarget", 0, BONES["head"], HEAD_POS),
    ("BodyTarget", 1, BONES["pelvis"], PELVIS),
    ("LeftFootTarget", 2, BONES["leftFoot"], FOOT_POS(-1)),
    ("RightFootTarget", 3, BONES["rightFoot"], FOOT_POS(1)),
    ("LeftHandTarget", 4, BONES["leftHand"], HAND_POS(-1)),
    ("RightHandTarget", 5, BONES["rightHand"], HAND_POS(1)),
    # Below the right item's handle, so the two item markers start apart on the screen.
    ("LeftWeaponTarget", 6, None, (-0.22, 1.62, 1.12)),
    ("RightWeaponTarget", 7, None, (0.22, 2.1, 1.1)),
]
# Marker i of the gameplay screen shows targetObjects[i]; the body handle is last.
MARKER_ORDER = ["HeadTarget", "LeftHandTarget", "RightHandTarget", "LeftFootTarget",
                "RightFootTarget", "LeftWeaponTarget", "RightWeaponTarget", "BodyTarget"]


def handles():
    out = []
    for name, point, bone, pos in HANDLES:
        radius = 0.16 if point >= 6 else 0.12
        out.append(obj(name, pos=pos, layer="TargetObject", comps=[
            comp("RigPoint", rigPoints=point, bone=bone),
            comp("SphereCollider", isTrigger=True, radius=radius),
        ]))
    return obj("Targets", children=out)


def wind():
    streaks = []
    for i, (x, y, z, ln) in enumerate([(-0.45, 1.9, -1.3, 1.1), (0.45, 1.6, -1.5, 0.9),
                                        (-0.35, 1.1, -1.8, 1.3), (0.4, 2.3, -1.2, 0.8),
                                        (0.0, 2.6, -1.0, 1.0), (-0.5, 0.6, -1.6, 0.9)]):
        # Faint and short: seen from above, bright long streaks read as stray lances.
        streaks.append(part("Streak%d" % (i + 1), BOX, (0.015, 0.015, ln * 0.6), (1, 1, 1),
                            pos=(x, y, z), alpha=0.22, shadow=False))
    return obj("Wind", active=False, children=streaks)


def preview_marker(look):
    return obj("PreviewMarker", children=[
        part("Ring", CYLINDER, (1.7, 0.02, 2.6), look["marker"], pos=(0, 0.02, 0), alpha=0.4,
             shadow=False, segments=32),
        part("Arrow", CONE, (0.3, 0.4, 0.3), look["marker"], pos=(0, 3.05, 0), rot=(180, 0, 0),
             shadow=False),
    ])


def ik_controller(limits):
    fields = {
        "targetTransform": {n: "Targets/" + n for n in (
            "HeadTarget", "BodyTarget", "LeftHandTarget", "RightHandTarget", "LeftFootTarget",
            "RightFootTarget", "LeftWeaponTarget", "RightWeaponTarget")},
        "targetObjects": ["Targets/" + n for n in MARKER_ORDER],
        "bipedIK": "Character",
        "headEffector": "Character",
    }
    fields.update(limits)
    return comp("CharacterIKController", **fields)


def limits_around(x0, forward):
    """World limits for a rider whose template stands at world x `x0` facing +x or -x."""
    lo, hi = (x0 - 1.0, x0 + 1.7) if forward > 0 else (x0 - 1.7, x0 + 1.0)
    # The body leans at most 0.45 m forward and 0.35 m back, and no lower than 1.42 m: deeper, the
    # torso lies on the horse's neck and the held items pass through it.
    blo, bhi = (x0 - 0.35, x0 + 0.45) if forward > 0 else (x0 - 0.45, x0 + 0.35)
    return {"minXValue": lo, "maxXValue": hi, "bodyMinYValue": 1.42, "bodyMaxYValue": 1.75,
            "allMinYValue": 0.7, "allMaxYValue": 3.0, "footMinYValue": 0.75, "footMaxYValue": 1.2,
            "bodyMinXValue": blo, "bodyMaxXValue": bhi}


PLAYER_START = (-10, 0, 0)
# The far lane: close enough that an item aimed across reaches the other rider at the pass.
ENEMY_START = (10, 0, 0.8)


def player_template():
    look = PLAYER
    return obj(look["name"], pos=PLAYER_START, rot=(0, 90, 0), comps=[
        comp("PlayerController", CharacterObject="Character", characterHorseAnimator="Horse",
             characterAnimator="Character", windParticle="Wind"),
        ik_controller(limits_around(PLAYER_START[0], 1)),
        comp("RiderOutfit"),  # wears the store's selected items (game/rewards)
    ], children=[horse(look), character(look, "Player"), handles(), wind()])


def enemy_template():
    look = ENEMY
    hand = CHEST_PATH + "/{0}UpperArm/{0}Forearm/{0}Hand/"
    return obj(look["name"], comps=[
        comp("AICharacterController", AICharacterObject="Character", aiCharacterAnimator="Character",
             aiHorseAnimator="Horse", bipedIK="Character", headEffector="Character",
             ParentWeapon1=hand.format("Right") + "WeaponAnchor1",
             ParentWeapon2=hand.format("Left") + "WeaponAnchor2",
             ParentShield1=hand.format("Left") + "ShieldAnchor1",
             ParentShield2=hand.format("Right") + "ShieldAnchor2",
             CameraRenderObject="PreviewMarker"),
        ik_controller(limits_around(ENEMY_START[0], -1)),
    ], children=[horse(look), character(look, "Enemy"), handles(), preview_marker(look)])
