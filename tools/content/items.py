"""The weapon and shield templates.

An item is held at its root (the grip) and points along its +z. Its children, by index:
  weapon: 0 "Intact" (defaultMesh), 1 "Broken" (brokenMesh), 2 "AimPoint" (the handle's anchor)
  shield: 0 "Intact" (defaultMesh), 1 "AimPoint" (the handle's anchor), 2 "Broken" (brokenMesh)
The striking part of the intact model is a trigger volume tagged "Weapon" with a WeaponTrigger
(a shield's is the small one at its boss; its board is a solid collider tagged "Weapon");
it sits inside the intact model so that a broken item strikes nothing. Each direct child of the
broken model is one loose piece with a small collider to land on.
"""
from .doc import BOX, CAPSULE, CONE, CYLINDER, SPHERE, WEDGE, comp, obj, part

WOOD = (0.55, 0.36, 0.2)
DARK_WOOD = (0.33, 0.2, 0.11)
# Blades a shade darker than bare steel and shafts a little thicker than life: against the pale
# sky of a phone screen a thin grey line would vanish.
STEEL = (0.6, 0.63, 0.7)
DARK_STEEL = (0.45, 0.47, 0.52)
GOLD = (0.95, 0.75, 0.2)
CRYSTAL = (0.45, 0.9, 1.0)
VIOLET = (0.62, 0.4, 0.95)
LEATHER = (0.3, 0.17, 0.09)
BLACK = (0.1, 0.1, 0.11)
RED = (0.85, 0.12, 0.1)


class Piece:
    """One primitive of an item: where it sits in the intact model and how it breaks."""

    def __init__(self, name, kind, size, rgb, pos=(0, 0, 0), rot=(0, 0, 0), split=1, alpha=1.0):
        self.name, self.kind, self.size, self.rgb = name, kind, size, rgb
        self.pos, self.rot, self.split, self.alpha = pos, rot, split, alpha


def along_z(name, kind, radius, z0, z1, rgb, split=1, x=0.0, y=0.0):
    """A round shaft from z0 to z1 (a cylinder or capsule lying along +z)."""
    ln = z1 - z0
    return Piece(name, kind, (radius * 2, ln, radius * 2), rgb, pos=(x, y, (z0 + z1) / 2),
                 rot=(90, 0, 0), split=split)


def intact_part(p):
    return part(p.name, p.kind, p.size, p.rgb, pos=p.pos, rot=p.rot, alpha=p.alpha)


def broken_parts(pieces):
    """Loose pieces: long ones break into `split` lengths, each a little displaced."""
    out = []
    for i, p in enumerate(pieces):
        n = max(1, p.split)
        for k in range(n):
            # The piece's length is its local y for shafts lying along z, else its z.
            lying = p.rot == (90, 0, 0)
            sx, sy, sz = p.size
            if lying:
                seg = (sx, sy / n * 0.94, sz)
                off = (0, 0, (k + 0.5) * sy / n - sy / 2)
            else:
                seg = (sx, sy, sz / n * 0.94)
                off = (0, 0, (k + 0.5) * sz / n - sz / 2)
            jitter = (((i * 7 + k * 3) % 5 - 2) * 0.01, ((i * 3 + k) % 3 - 1) * 0.01, 0)
            pos = (p.pos[0] + off[0] + jitter[0], p.pos[1] + off[1] + jitter[1], p.pos[2] + off[2])
            tilt = (p.rot[0] + ((k * 11) % 7 - 3) * 2, p.rot[1], p.rot[2] + ((i + k) % 3 - 1) * 6)
            name = p.name if n == 1 else "%s%d" % (p.name, k + 1)
            col = [min(seg[0], 0.6), min(seg[1], 0.6), min(seg[2], 0.6)]
            out.append(part(name, p.kind, seg, p.rgb, pos=pos, rot=tilt, alpha=p.alpha, comps=[
                comp("BoxCollider", size=[max(c, 0.03) for c in col])]))
    return out


def strike_volume(center, size):
    return obj("StrikeZone", pos=center, tag="Weapon", comps=[
        comp("BoxCollider", isTrigger=True, size=list(size)),
        comp("WeaponTrigger"),
    ])


def item(name, pieces, volumes, aim_z, shield):
    if not isinstance(volumes, list):
        volumes = [volumes]
    intact = obj("Intact", children=[intact_part(p) for p in pieces] + volumes)
    broken = obj("Broken", active=False, children=broken_parts(pieces))
    aim = obj("AimPoint", pos=(0, 0, aim_z))
    children = [intact, aim, broken] if shield else [intact, broken, aim]
    return obj(name, comps=[comp("Weapon", defaultMesh="Intact", brokenMesh="Broken")],
               children=children)


def weapon(name, pieces, zone_from, zone_to, width=0.12, aim_z=0.8):
    """zone_from / zone_to: where along z the striking part runs."""
    mid = (zone_from + zone_to) / 2
    vol = strike_volume((0, 0, mid), (width, width, zone_to - zone_from))
    return item(name, pieces, vol, aim_z, shield=False)


def shield(name, pieces, face_size, face_z=0.08):
    """A shield blocks with its board (a solid collider tagged "Weapon": a weapon that touches
    it breaks) and strikes or breaks only through the small volume at its boss."""
    board = obj("BlockZone", pos=(0, 0, face_z), tag="Weapon", comps=[
        comp("BoxCollider", size=[face_size[0], face_size[1], 0.08])])
    boss = strike_volume((0, 0, face_z + 0.05), (0.16, 0.16, 0.14))
    return item(name, pieces, [board, boss], 0.6, shield=True)


def grip(length=0.28, rgb=LEATHER, radius=0.025):
    return [along_z("Grip", CYLINDER, radius, -0.1, length - 0.1, rgb),
            Piece("Pommel", SPHERE, (0.06, 0.06, 0.06), GOLD, pos=(0, 0, -0.12))]


def sword_blade(z0, z1, width, rgb, thick=0.04, split=3):
    return [Piece("Blade", BOX, (thick, width, z1 - z0), rgb, pos=(0, 0, (z0 + z1) / 2), split=split),
            Piece("Tip", WEDGE, (thick, width, 0.12), rgb, pos=(0, 0, z1 + 0.06), rot=(-90, 0, 0))]


# --- weapons -------------------------------------------------------------------------------

def weapons():
    w = {}
    w["Axe_Crystal_01"] = weapon("Axe_Crystal_01", [
        along_z("Handle", CYLINDER, 0.03, -0.15, 1.0, DARK_WOOD, split=2),
        Piece("Blade", WEDGE, (0.04, 0.34, 0.26), CRYSTAL, pos=(0, -0.17, 0.86), rot=(180, 0, 0)),
        Piece("Gem", SPHERE, (0.09, 0.09, 0.09), VIOLET, pos=(0, 0.02, 0.88)),
        Piece("Spike", CONE, (0.05, 0.14, 0.05), CRYSTAL, pos=(0, 0.1, 0.88)),
    ], 0.7, 1.0, width=0.3)
    w["Axe_Ornate_01"] = weapon("Axe_Ornate_01", [
        along_z("Handle", CYLINDER, 0.032, -0.15, 1.05, WOOD, split=2),
        along_z("Band", CYLINDER, 0.04, 0.55, 0.62, GOLD),
        Piece("BladeLow", WEDGE, (0.04, 0.3, 0.3), STEEL, pos=(0, -0.16, 0.9), rot=(180, 0, 0)),
        Piece("BladeHigh", WEDGE, (0.04, 0.2, 0.22), STEEL, pos=(0, 0.11, 0.9)),
        Piece("Rim", BOX, (0.05, 0.05, 0.3), GOLD, pos=(0, -0.3, 0.9)),
    ], 0.72, 1.06, width=0.32)
    w["Axe_Ornate_02"] = weapon("Axe_Ornate_02", [
        along_z("Handle", CYLINDER, 0.033, -0.2, 1.25, DARK_WOOD, split=3),
        Piece("BladeA", WEDGE, (0.04, 0.36, 0.32), DARK_STEEL, pos=(0, -0.18, 1.08), rot=(180, 0, 0)),
        Piece("BladeB", WEDGE, (0.04, 0.36, 0.32), DARK_STEEL, pos=(0, 0.18, 1.08)),
        Piece("Crest", SPHERE, (0.1, 0.1, 0.1), GOLD, pos=(0, 0, 1.08)),
        Piece("Tip", CONE, (0.06, 0.16, 0.06), GOLD, pos=(0, 0, 1.3), rot=(90, 0, 0)),
    ], 0.9, 1.3, width=0.36)
    w["Dagger_Katana_01"] = weapon("Dagger_Katana_01", [
        along_z("Grip", CYLINDER, 0.022, -0.22, 0.06, BLACK),
        Piece("Guard", CYLINDER, (0.11, 0.02, 0.11), GOLD, pos=(0, 0, 0.07), rot=(90, 0, 0)),
        Piece("Blade", BOX, (0.035, 0.065, 0.9), STEEL, pos=(0, 0.005, 0.53), split=3),
        Piece("Tip", WEDGE, (0.035, 0.065, 0.1), STEEL, pos=(0, 0.005, 1.03), rot=(-90, 0, 0)),
    ], 0.1, 1.08, width=0.07)
    w["Spear_01"] = weapon("Spear_01", [
        along_z("Shaft", CYLINDER, 0.042, -0.5, 1.75, WOOD, split=3),
        Piece("Head", CONE, (0.12, 0.32, 0.12), STEEL, pos=(0, 0, 1.9), rot=(90, 0, 0)),
        along_z("Socket", CYLINDER, 0.05, 1.7, 1.76, DARK_STEEL),
    ], 1.55, 2.05, width=0.1, aim_z=1.0)
    w["Spear_02"] = weapon("Spear_02", [
        along_z("Shaft", CYLINDER, 0.042, -0.5, 1.65, DARK_WOOD, split=3),
        Piece("Leaf", SPHERE, (0.05, 0.15, 0.38), STEEL, pos=(0, 0, 1.82)),
        Piece("Tassel", CONE, (0.09, 0.16, 0.09), RED, pos=(0, 0, 1.57), rot=(-90, 0, 0)),
    ], 1.5, 2.0, width=0.12, aim_z=1.0)
    w["Spear_Ornate_01"] = weapon("Spear_Ornate_01", [
        along_z("Shaft", CYLINDER, 0.044, -0.5, 1.7, (0.2, 0.25, 0.5), split=3),
        along_z("BandLow", CYLINDER, 0.052, 0.0, 0.06, GOLD),
        along_z("BandHigh", CYLINDER, 0.052, 1.62, 1.7, GOLD),
        Piece("Head", CONE, (0.1, 0.34, 0.1), GOLD, pos=(0, 0, 1.87), rot=(90, 0, 0)),
        Piece("WingL", CONE, (0.05, 0.18, 0.05), GOLD, pos=(0, -0.1, 1.74), rot=(60, 0, 0)),
        Piece("WingR", CONE, (0.05, 0.18, 0.05), GOLD, pos=(0, 0.1, 1.74), rot=(120, 0, 0)),
    ], 1.55, 2.05, width=0.22, aim_z=1.0)
    w["Sword_01"] = weapon("Sword_01", grip() + [
        Piece("Guard", BOX, (0.05, 0.26, 0.05), GOLD, pos=(0, 0, 0.19)),
    ] + sword_blade(0.22, 1.02, 0.075, STEEL), 0.22, 1.14, width=0.1)
    w["Sword_Cutlass_01"] = weapon("Sword_Cutlass_01", grip(0.24) + [
        Piece("Basket", SPHERE, (0.16, 0.16, 0.12), GOLD, pos=(0, 0.02, 0.15)),
        Piece("Blade", BOX, (0.022, 0.1, 0.5), STEEL, pos=(0, 0, 0.45), split=2),
        Piece("Curve", BOX, (0.022, 0.1, 0.38), STEEL, pos=(0, -0.05, 0.86), rot=(12, 0, 0)),
        Piece("Tip", WEDGE, (0.022, 0.1, 0.12), STEEL, pos=(0, -0.1, 1.1), rot=(-78, 0, 0)),
    ], 0.2, 1.14, width=0.16)
    w["Sword_Double_Crystal_01"] = weapon("Sword_Double_Crystal_01", [
        along_z("Grip", CYLINDER, 0.025, -0.12, 0.12, LEATHER),
        Piece("GuardFront", BOX, (0.05, 0.2, 0.04), VIOLET, pos=(0, 0, 0.14)),
        Piece("GuardBack", BOX, (0.05, 0.2, 0.04), VIOLET, pos=(0, 0, -0.14)),
        Piece("BladeFront", BOX, (0.03, 0.08, 0.8), CRYSTAL, pos=(0, 0, 0.56), split=2, alpha=0.9),
        Piece("TipFront", WEDGE, (0.03, 0.08, 0.12), CRYSTAL, pos=(0, 0, 1.02), rot=(-90, 0, 0)),
        Piece("BladeBack", BOX, (0.03, 0.08, 0.45), CRYSTAL, pos=(0, 0, -0.38), alpha=0.9),
    ], 0.16, 1.08, width=0.1)
    w["Sword_Straight_01"] = weapon("Sword_Straight_01", grip(0.32, DARK_WOOD) + [
        Piece("Guard", BOX, (0.05, 0.32, 0.04), DARK_STEEL, pos=(0, 0, 0.23)),
    ] + sword_blade(0.25, 1.25, 0.07, STEEL), 0.25, 1.37, width=0.1)
    w["Carrot"] = weapon("Carrot", [
        Piece("Root", CONE, (0.2, 1.0, 0.2), (0.97, 0.52, 0.12), pos=(0, 0, 0.6), rot=(90, 0, 0),
              split=2),
        Piece("Top", SPHERE, (0.2, 0.2, 0.1), (0.95, 0.5, 0.1), pos=(0, 0, 0.1)),
        Piece("LeafA", CAPSULE, (0.05, 0.32, 0.05), (0.25, 0.7, 0.2), pos=(0, 0.05, -0.1),
              rot=(-60, 0, 0)),
        Piece("LeafB", CAPSULE, (0.05, 0.3, 0.05), (0.3, 0.78, 0.25), pos=(0.05, -0.04, -0.1),
              rot=(-110, 20, 0)),
        Piece("LeafC", CAPSULE, (0.05, 0.26, 0.05), (0.2, 0.62, 0.18), pos=(-0.05, -0.02, -0.1),
              rot=(-85, -25, 0)),
    ], 0.15, 1.08, width=0.18)
    snake_green, snake_light = (0.25, 0.62, 0.2), (0.75, 0.85, 0.3)
    body = []
    for i in range(6):
        y = 0.035 * (1 if i % 2 else -1)
        body.append(Piece("Coil%d" % (i + 1), SPHERE, (0.13 - i * 0.006, 0.12, 0.2),
                          snake_green if i % 2 else snake_light, pos=(0, y, 0.05 + i * 0.17)))
    w["Snake"] = weapon("Snake", [Piece("Tail", CONE, (0.07, 0.25, 0.07), snake_green,
                                        pos=(0, 0, -0.1), rot=(-90, 0, 0))] + body + [
        Piece("Head", SPHERE, (0.15, 0.1, 0.2), snake_green, pos=(0, 0, 1.12)),
        Piece("EyeL", SPHERE, (0.03, 0.03, 0.03), BLACK, pos=(-0.055, 0.04, 1.17)),
        Piece("EyeR", SPHERE, (0.03, 0.03, 0.03), BLACK, pos=(0.055, 0.04, 1.17)),
        Piece("Tongue", BOX, (0.02, 0.006, 0.1), RED, pos=(0, -0.01, 1.26)),
    ], 0.3, 1.24, width=0.16)
    w["Log"] = weapon("Log", [
        along_z("Trunk", CYLINDER, 0.12, -0.1, 1.25, (0.5, 0.32, 0.17), split=3),
        along_z("EndFront", CYLINDER, 0.11, 1.25, 1.27, (0.86, 0.72, 0.5)),
        along_z("EndBack", CYLINDER, 0.11, -0.12, -0.1, (0.86, 0.72, 0.5)),
        Piece("Branch", CYLINDER, (0.05, 0.25, 0.05), (0.46, 0.3, 0.16), pos=(0, 0.16, 0.7),
              rot=(-30, 0, 0)),
        Piece("Leaf", SPHERE, (0.1, 0.04, 0.14), (0.3, 0.65, 0.2), pos=(0, 0.28, 0.78)),
    ], 0.2, 1.27, width=0.26)
    w["ToiletPump"] = weapon("ToiletPump", [
        along_z("Handle", CYLINDER, 0.022, -0.15, 0.85, (0.85, 0.68, 0.45), split=2),
        Piece("Knob", SPHERE, (0.07, 0.07, 0.07), (0.85, 0.68, 0.45), pos=(0, 0, -0.16)),
        Piece("Cup", SPHERE, (0.24, 0.24, 0.2), RED, pos=(0, 0, 0.93)),
        along_z("Rim", CYLINDER, 0.125, 0.98, 1.02, (0.6, 0.08, 0.07)),
    ], 0.8, 1.04, width=0.26)
    return w


# --- shields -------------------------------------------------------------------------------

def heater(name, base, trim, emblem, extra=()):
    return shield(name, [
        Piece("Board", BOX, (0.56, 0.4, 0.05), base, pos=(0, 0.1, 0.08), split=2),
        Piece("Point", BOX, (0.4, 0.4, 0.05), base, pos=(0, -0.12, 0.08), rot=(0, 0, 45)),
        Piece("TrimTop", BOX, (0.6, 0.05, 0.06), trim, pos=(0, 0.31, 0.08)),
        Piece("Boss", SPHERE, (0.1, 0.1, 0.06), trim, pos=(0, 0.05, 0.12)),
    ] + list(emblem) + list(extra), (0.58, 0.72))


def round_shield(name, radius, base, rim, boss, extra=(), split=2):
    return shield(name, [
        Piece("Board", CYLINDER, (radius * 2, 0.05, radius * 2), base, pos=(0, 0, 0.08),
              rot=(90, 0, 0), split=split),
        Piece("Rim", CYLINDER, (radius * 2 + 0.04, 0.03, radius * 2 + 0.04), rim, pos=(0, 0, 0.065),
              rot=(90, 0, 0)),
        Piece("Boss", SPHERE, (0.14, 0.14, 0.08), boss, pos=(0, 0, 0.12)),
    ] + list(extra), (radius * 2, radius * 2))


def shields():
    s = {}
    blue, white = (0.18, 0.38, 0.8), (0.95, 0.95, 0.92)
    s["Shield_Heater_01"] = heater("Shield_Heater_01", blue, white, [
        Piece("CrossV", BOX, (0.07, 0.5, 0.02), white, pos=(0, 0.0, 0.11)),
        Piece("CrossH", BOX, (0.4, 0.07, 0.02), white, pos=(0, 0.12, 0.11))])
    red = (0.8, 0.14, 0.12)
    s["Shield_Heater_02"] = heater("Shield_Heater_02", red, GOLD, [
        Piece("ChevronL", BOX, (0.06, 0.34, 0.02), GOLD, pos=(-0.1, 0.02, 0.11), rot=(0, 0, -40)),
        Piece("ChevronR", BOX, (0.06, 0.34, 0.02), GOLD, pos=(0.1, 0.02, 0.11), rot=(0, 0, 40))])
    s["Shield_Knight_01"] = shield("Shield_Knight_01", [
        Piece("Board", BOX, (0.46, 0.6, 0.05), STEEL, pos=(0, 0.12, 0.08), split=2),
        Piece("Point", BOX, (0.33, 0.33, 0.05), STEEL, pos=(0, -0.2, 0.08), rot=(0, 0, 45)),
        Piece("Band", BOX, (0.48, 0.08, 0.06), (0.2, 0.3, 0.6), pos=(0, 0.22, 0.09)),
        Piece("Lion", SPHERE, (0.16, 0.2, 0.03), GOLD, pos=(0, 0.02, 0.11)),
    ], (0.48, 0.86))
    s["Shield_Ornate_02"] = round_shield("Shield_Ornate_02", 0.34, (0.45, 0.2, 0.6), GOLD, GOLD, [
        Piece("Star", BOX, (0.22, 0.22, 0.02), GOLD, pos=(0, 0, 0.11), rot=(0, 0, 45)),
        Piece("Ring", CYLINDER, (0.42, 0.02, 0.42), (0.75, 0.55, 0.15), pos=(0, 0, 0.1),
              rot=(90, 0, 0))])
    bone = (0.93, 0.9, 0.82)
    s["Shield_Skull_01"] = round_shield("Shield_Skull_01", 0.33, (0.15, 0.14, 0.16), DARK_STEEL,
                                        DARK_STEEL, [
        Piece("Skull", SPHERE, (0.26, 0.24, 0.08), bone, pos=(0, 0.04, 0.13)),
        Piece("Jaw", BOX, (0.14, 0.08, 0.05), bone, pos=(0, -0.1, 0.13)),
        Piece("EyeL", SPHERE, (0.06, 0.06, 0.03), BLACK, pos=(-0.05, 0.05, 0.17)),
        Piece("EyeR", SPHERE, (0.06, 0.06, 0.03), BLACK, pos=(0.05, 0.05, 0.17))])
    s["Shield_Viking_01"] = round_shield("Shield_Viking_01", 0.36, WOOD, DARK_STEEL, DARK_STEEL, [
        Piece("PlankA", BOX, (0.03, 0.66, 0.02), DARK_WOOD, pos=(-0.18, 0, 0.107)),
        Piece("PlankB", BOX, (0.03, 0.7, 0.02), DARK_WOOD, pos=(0.18, 0, 0.107)),
        Piece("Stripe", BOX, (0.66, 0.08, 0.02), RED, pos=(0, 0, 0.108))], split=3)
    s["ShieldHalf_02"] = shield("ShieldHalf_02", [
        Piece("Board", CYLINDER, (0.44, 0.05, 0.44), (0.25, 0.55, 0.35), pos=(0, 0.03, 0.08),
              rot=(90, 0, 0)),
        Piece("Edge", BOX, (0.46, 0.06, 0.06), GOLD, pos=(0, -0.19, 0.08)),
        Piece("Boss", SPHERE, (0.1, 0.1, 0.06), GOLD, pos=(0, 0.03, 0.12)),
    ], (0.44, 0.44))
    return s
