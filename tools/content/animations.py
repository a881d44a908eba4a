"""Animator controllers of the horse and the rider, with their clips.

Bool and trigger names are the ones the game sets: rider "Run" and "Dance"; horse "Run", "Death"
and the trigger "Win" ("Idle" is there for the designers, nothing sets it).
"""
from .doc import q_euler, r
from .riders import PELVIS

BOOL, TRIGGER = 0, 1
IS_TRUE, IS_FALSE, TRIGGERED = 0, 1, 2


def rot_track(path, keys):
    """keys: [(time, (x, y, z) Euler degrees)]"""
    return {"path": path, "rotations": [{"time": r(t), "value": r(list(q_euler(*e)), 5)}
                                        for t, e in keys]}


def pos_track(path, keys):
    return {"path": path, "positions": [{"time": r(t), "value": r(list(v))} for t, v in keys]}


def clip(name, length, loop, tracks):
    return {"name": name, "length": length, "loop": loop, "tracks": tracks}


def swing(path, axis, values, period):
    """A looping rotation about one axis through `values` spread over `period` seconds."""
    step = period / (len(values) - 1)
    keys = []
    for i, v in enumerate(values):
        e = [0, 0, 0]
        e[axis] = v
        keys.append((i * step, tuple(e)))
    return rot_track(path, keys)


X, Y, Z = 0, 1, 2


def transition(frm, to, conditions=(), duration=0.15, exit_time=None, to_self=False):
    t = {"from": frm, "to": to,
         "conditions": [{"parameter": p, "mode": m} for p, m in conditions], "duration": duration}
    if exit_time is not None:
        t["hasExitTime"] = True
        t["exitTime"] = exit_time
    if to_self:
        t["canTransitionToSelf"] = True
    return t


def horse_controller():
    g = 0.5  # seconds per gallop stride
    gallop = clip("Gallop", g, True, [
        pos_track("Body", [(0, (0, 1.12, 0)), (g / 2, (0, 1.22, 0)), (g, (0, 1.12, 0))]),
        swing("Body", X, [3, -3, 3], g),
        swing("Body/LegFL", X, [-40, 30, -40], g), swing("Body/LegFL/KneeFL", X, [45, 0, 45], g),
        swing("Body/LegFR", X, [-25, 38, -25], g), swing("Body/LegFR/KneeFR", X, [30, 10, 30], g),
        swing("Body/LegBL", X, [32, -35, 32], g), swing("Body/LegBL/KneeBL", X, [-5, 35, -5], g),
        swing("Body/LegBR", X, [22, -40, 22], g), swing("Body/LegBR/KneeBR", X, [-10, 25, -10], g),
        swing("Body/Neck", X, [6, -6, 6], g),
        swing("Body/Tail", X, [25, 45, 25], g),
    ])
    idle = clip("Idle", 2.4, True, [
        swing("Body/Neck", X, [0, 5, 0], 2.4),
        swing("Body/Neck/Head", X, [0, 6, 0], 2.4),
        swing("Body/Tail", Z, [-8, 8, -8], 2.4),
    ])
    win = clip("Win", 1.6, False, [
        rot_track("Body", [(0, (0, 0, 0)), (0.4, (-32, 0, 0)), (1.1, (-32, 0, 0)), (1.6, (0, 0, 0))]),
        pos_track("Body", [(0, (0, 1.12, 0)), (0.4, (0, 1.42, -0.35)), (1.1, (0, 1.42, -0.35)),
                           (1.6, (0, 1.12, 0))]),
        rot_track("Body/LegFL", [(0, (0, 0, 0)), (0.4, (-70, 0, 0)), (0.75, (-40, 0, 0)),
                                 (1.1, (-70, 0, 0)), (1.6, (0, 0, 0))]),
        rot_track("Body/LegFL/KneeFL", [(0, (0, 0, 0)), (0.4, (100, 0, 0)), (1.1, (100, 0, 0)),
                                        (1.6, (0, 0, 0))]),
        rot_track("Body/LegFR", [(0, (0, 0, 0)), (0.4, (-45, 0, 0)), (0.75, (-75, 0, 0)),
                                 (1.1, (-45, 0, 0)), (1.6, (0, 0, 0))]),
        rot_track("Body/LegFR/KneeFR", [(0, (0, 0, 0)), (0.4, (90, 0, 0)), (1.1, (90, 0, 0)),
                                        (1.6, (0, 0, 0))]),
        rot_track("Body/LegBL", [(0, (0, 0, 0)), (0.4, (38, 0, 0)), (1.1, (38, 0, 0)), (1.6, (0, 0, 0))]),
        rot_track("Body/LegBR", [(0, (0, 0, 0)), (0.4, (38, 0, 0)), (1.1, (38, 0, 0)), (1.6, (0, 0, 0))]),
        rot_track("Body/Neck", [(0, (0, 0, 0)), (0.4, (25, 0, 0)), (1.1, (25, 0, 0)), (1.6, (0, 0, 0))]),
    ])
    collapse = clip("Collapse", 1.1, False, [
        pos_track("Body", [(0, (0, 1.12, 0)), (0.5, (0, 0.8, 0)), (1.1, (0.35, 0.42, 0))]),
        rot_track("Body", [(0, (0, 0, 0)), (0.5, (10, 0, 10)), (1.1, (5, 0, 78))]),
        rot_track("Body/LegFL", [(0, (0, 0, 0)), (0.6, (-30, 0, 0)), (1.1, (-20, 0, -10))]),
        rot_track("Body/LegFR", [(0, (0, 0, 0)), (0.6, (-20, 0, 0)), (1.1, (-35, 0, -5))]),
        rot_track("Body/LegFL/KneeFL", [(0, (0, 0, 0)), (0.6, (80, 0, 0)), (1.1, (40, 0, 0))]),
        rot_track("Body/LegBL", [(0, (0, 0, 0)), (1.1, (25, 0, -10))]),
        rot_track("Body/Neck", [(0, (0, 0, 0)), (0.6, (30, 0, 0)), (1.1, (50, 0, 10))]),
        rot_track("Body/Tail", [(0, (0, 0, 0)), (1.1, (10, 0, 0))]),
    ])
    return {
        "name": "Horse",
        "parameters": [{"name": "Run", "type": BOOL}, {"name": "Death", "type": BOOL},
                       {"name": "Win", "type": TRIGGER}, {"name": "Idle", "type": BOOL}],
        "clips": [idle, gallop, win, collapse],
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Gallop", "clip": "Gallop"},
                   {"name": "Win", "clip": "Win"}, {"name": "Collapse", "clip": "Collapse"}],
        "defaultState": "Idle",
        "transitions": [
            transition("", "Collapse", [("Death", IS_TRUE)], duration=0.2),
            transition("", "Win", [("Win", TRIGGERED)], duration=0.2),
            transition("Idle", "Gallop", [("Run", IS_TRUE)], duration=0.2),
            transition("Gallop", "Idle", [("Run", IS_FALSE)], duration=0.3),
            transition("Win", "Idle", exit_time=1.0, duration=0.3),
        ],
    }


def rider_controller():
    p = "Pelvis"
    s = "Pelvis/Spine"
    chest = s + "/Chest"
    g = 0.5
    base = PELVIS
    ride = clip("Ride", g, True, [
        pos_track(p, [(0, base), (g / 2, (base[0], base[1] + 0.09, base[2])), (g, base)]),
        swing(s, X, [10, 4, 10], g),
        swing(chest + "/Neck/Head", X, [-6, 0, -6], g),
    ])
    sit = clip("Sit", 3.0, True, [
        swing(s, X, [0, 3, 0], 3.0),
        swing(chest + "/Neck/Head", Y, [-6, 6, -6], 3.0),
    ])
    d = 0.8
    dance = clip("Dance", d, True, [
        pos_track(p, [(0, base), (d / 4, (base[0], base[1] + 0.06, base[2])), (d / 2, base),
                      (3 * d / 4, (base[0], base[1] + 0.06, base[2])), (d, base)]),
        swing(s, Z, [7, -7, 7], d),
        swing(chest + "/LeftUpperArm", Z, [-150, -115, -150], d),
        swing(chest + "/RightUpperArm", Z, [115, 150, 115], d),
        swing(chest + "/LeftUpperArm/LeftForearm", Z, [-25, 15, -25], d),
        swing(chest + "/RightUpperArm/RightForearm", Z, [-15, 25, -15], d),
        swing(chest + "/Neck/Head", Z, [-10, 10, -10], d),
    ])
    return {
        "name": "Rider",
        "parameters": [{"name": "Run", "type": BOOL}, {"name": "Dance", "type": BOOL}],
        "clips": [sit, ride, dance],
        "states": [{"name": "Sit", "clip": "Sit"}, {"name": "Ride", "clip": "Ride"},
                   {"name": "Dance", "clip": "Dance"}],
        "defaultState": "Sit",
        "transitions": [
            transition("", "Dance", [("Dance", IS_TRUE)], duration=0.25),
            transition("Sit", "Ride", [("Run", IS_TRUE)], duration=0.2),
            transition("Ride", "Sit", [("Run", IS_FALSE)], duration=0.3),
        ],
    }
