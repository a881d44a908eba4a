"""The game scene, the shard and blast templates, the camera presets.

The track runs along x. The player's rider starts at x = -10 on the near lane (z = 0) facing +x;
the opponent starts at x = +10 on the far lane facing -x. Both charge to meeting points beyond
each other, so they pass at x = 0; slow motion starts before they pass and normal time comes back
behind them. The camera looks at the near lane from -z.
"""
from .doc import BOX, CYLINDER, PLANE, SPHERE, comp, obj, part
from .riders import ENEMY_START
from .app_shell import start_up

GRASS = (0.42, 0.66, 0.3)
SAND = (0.86, 0.75, 0.55)
FENCE = (0.96, 0.95, 0.9)
FENCE_RED = (0.82, 0.2, 0.17)

PLAYER_MEET_X = 6.0
ENEMY_MEET_X = -6.0
# Slow motion starts while the riders are still ~12 m apart, so the swing of the posed items
# plays out before even a lance can reach; normal time comes back a second of game time after
# they have passed (a strike counted before it always decides the duel).
SLOW_X = -6.0
NORMAL_X = 2.5

# CameraID: Default 0, Run 1, Battle 2, RigEdit 3, Win 4, EnemyShow 5.
CAMERA_PRESETS = [
    ("Default", 0, 2, 2, (0, 3, -8), (10, 0, 0)),
    ("Run", 1, 2.5, 2.5, (-5, 3.2, -4), (18, 50, 0)),
    # High behind the near lane, looking down the track past the player at the opponent: both
    # riders and the gap between the lanes, where the items meet, stay in view.
    ("Battle", 2, 4, 4, (-4.5, 8.5, -3.0), (45, 62, 0)),
    ("RigEdit", 3, 3, 3, (0.35, 1.75, -5.6), (4, 0, 0)),
    ("Win", 4, 1.5, 1.5, (3.6, 2.3, -3.6), (14, -45, 0)),
    ("EnemyShow", 5, 3, 3, (15.5, 2.6, -4.5), (10, 38, 0)),
]


def camera_settings():
    return [{"CameraSettingsName": n, "cameraID": i, "cameraSpeed": s, "cameraRotSpeed": rs,
             "CameraOffsetPos": list(p), "CameraOffsetRot": list(rr)}
            for n, i, s, rs, p, rr in CAMERA_PRESETS]


def fence(name, z, x0=-22, x1=22, step=2.0):
    children = [part("RailTop", BOX, (x1 - x0, 0.08, 0.06), FENCE, pos=((x0 + x1) / 2, 0.95, 0),
                     static=True),
                part("RailLow", BOX, (x1 - x0, 0.07, 0.05), FENCE, pos=((x0 + x1) / 2, 0.55, 0),
                     static=True)]
    n = int((x1 - x0) / step) + 1
    for i in range(n):
        x = x0 + i * step
        children.append(part("Post%d" % (i + 1), BOX, (0.1, 1.05, 0.1),
                             FENCE_RED if i % 2 else FENCE, pos=(x, 0.52, 0), static=True))
    return obj(name, pos=(0, 0, z), children=children)


def barrier():
    """The low tilt barrier between the two lanes."""
    children = [part("Board", BOX, (36, 0.5, 0.05), FENCE, pos=(0, 0.55, 0), static=True)]
    for i in range(13):
        children.append(part("Stripe%d" % (i + 1), BOX, (1.2, 0.5, 0.06), FENCE_RED,
                             pos=(-18 + 3 * i, 0.55, 0), static=True))
    return obj("TiltBarrier", pos=(0, 0, 0.5), children=children)


def scenery():
    trees = []
    for i, (x, z, s) in enumerate([(-18, 9, 1.2), (-12, 12, 1.0), (-5, 10, 1.4), (3, 13, 1.1),
                                    (9, 9.5, 1.3), (16, 12, 1.0), (21, 8, 1.2), (-21, 6, 1.0)]):
        trees.append(obj("Tree%d" % (i + 1), pos=(x, 0, z), children=[
            part("Trunk", CYLINDER, (0.3 * s, 1.6 * s, 0.3 * s), (0.45, 0.3, 0.18), pos=(0, 0.8 * s, 0),
                 static=True),
            part("Crown", SPHERE, (1.9 * s, 2.0 * s, 1.9 * s), (0.28, 0.55, 0.25), pos=(0, 2.3 * s, 0),
                 static=True),
        ]))
    tents = []
    for i, (x, rgb) in enumerate([(-14, (0.2, 0.45, 0.85)), (14, (0.85, 0.2, 0.18))]):
        tents.append(obj("Tent%d" % (i + 1), pos=(x, 0, 6), children=[
            part("Canvas", CYLINDER, (2.4, 1.6, 2.4), rgb, pos=(0, 0.8, 0), static=True),
            part("Roof", 4, (2.8, 1.3, 2.8), (0.96, 0.95, 0.9), pos=(0, 2.25, 0), static=True),
            part("Flag", BOX, (0.5, 0.3, 0.02), rgb, pos=(0.25, 3.2, 0), static=True),
        ]))
    return obj("Scenery", children=trees + tents)


def volume(name, x, normal):
    return obj(name, pos=(x, 1.5, 0.6), comps=[
        comp("BoxCollider", isTrigger=True, size=[0.4, 4, 3.6]),
        comp("ColliderTimeScale", NormalTimeActive=normal),
    ])


def game_scene():
    objects = [
        obj("Directional Light", pos=(0, 10, 0), rot=(50, -35, 0),
            comps=[comp("Light", color=[1.0, 0.96, 0.88], intensity=1.05)]),
        obj("Main Camera", tag="MainCamera", pos=(5.5, 2.6, -4.5), rot=(10, 38, 0),
            comps=[comp("Camera", fieldOfView=60, nearClipPlane=0.2, farClipPlane=300,
                        backgroundColor=[0.55, 0.75, 0.95, 1])]),
        obj("Ground", comps=[comp("MeshRenderer", kind=PLANE, size=[120, 0, 80],
                                  material={"name": "Grass", "color": list(GRASS) + [1]},
                                  castShadow=False, isStatic=True)]),
        part("Track", BOX, (46, 0.02, 4.4), SAND, pos=(0, 0.01, 0.58), shadow=False, static=True),
        fence("FenceNear", -8.5),
        fence("FenceFar", 3.1),
        barrier(),
        scenery(),
        # The pointer's drag plane behind the posed rider: hit by rays on its layer only.
        obj("Wall", layer="Wall", pos=(0, 2, 0.2),
            comps=[comp("BoxCollider", isTrigger=True, size=[60, 12, 0.05])]),
        volume("SlowMotionZone", SLOW_X, False),
        volume("NormalTimeZone", NORMAL_X, True),
        obj("CharacterMeetPosition", pos=(PLAYER_MEET_X, 0, 0)),
        obj("AICharacterMeetPosition", pos=(ENEMY_MEET_X, 0, ENEMY_START[2])),
        obj("GameManager", comps=[comp(
            "GameManager",
            prefab_horseCharacter="Characters/PlayerRider",
            prefab_horseAICharacter="Characters/EnemyRider",
            CharacterMeetPosition="CharacterMeetPosition",
            AICharacterMeetPosition="AICharacterMeetPosition",
            aiSpawnPosition=list(ENEMY_START), aiSpawnEulerAngles=[0, 270, 0],
            BlastEffect="Prefabs/BlastEffect",
            cameraSettings=camera_settings())]),
        start_up(),
    ]
    return {"objects": objects}


PLAYER_SHARD = (0.22, 0.5, 1.0)
ENEMY_SHARD = (1.0, 0.25, 0.18)


def shard():
    return obj("Shard", comps=[
        comp("MeshRenderer", kind=BOX, size=[0.11, 0.11, 0.11],
             material={"name": "Shard", "color": [1, 1, 1, 1]}),
        {"type": "TrailRenderer", "enabled": False,
         "fields": {"time": 0.45, "startWidth": 0.09, "endWidth": 0, "minVertexDistance": 0.04,
                    "material": {"name": "Shard", "color": [1, 1, 1, 1]}}},
        comp("Rigidbody", mass=0.2, drag=0.2),
        # A sphere inside the cube: shards still shove each other apart when a burst spawns them
        # overlapping, at a fraction of the cost of box-against-box contacts (180 at once).
        comp("SphereCollider", radius=0.06, bounciness=0.3),
    ])


def blast():
    return obj("BlastEffect", comps=[comp(
        "FXEffect", spawnSphereCount=20, spherePrefab="Prefabs/Shard", explosionForce=50,
        explosionRadius=3, minExplosionUpwards=10, maxExplosionUpwards=20,
        playerMaterial={"name": "PlayerShard", "color": list(PLAYER_SHARD) + [1]},
        enemyMaterial={"name": "EnemyShard", "color": list(ENEMY_SHARD) + [1]})])
