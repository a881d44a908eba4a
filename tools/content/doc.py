"""Building blocks of the game's documents: objects, components, primitives, rotations.

Coordinates are the engine's: left-handed, +x right, +y up, +z forward, metres. Euler angles are
degrees applied z, then x, then y (q = qy * qx * qz). Every model faces +z.
"""
import math

# PrimitiveKind values of MeshRenderer.kind.
BOX, SPHERE, CAPSULE, CYLINDER, CONE, WEDGE, PLANE = range(7)


def r(v, digits=4):
    """Rounds floats so the written documents stay short and stable."""
    if isinstance(v, (list, tuple)):
        return [r(x, digits) for x in v]
    f = round(float(v), digits)
    if f == int(f):
        return int(f)
    return 0 if f == 0 else f


def obj(name, pos=None, rot=None, scale=None, tag=None, layer=None, active=None, comps=None,
        children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None and not active:
        o["active"] = False
    t = {}
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        t["position"] = r(pos)
    if rot is not None:
        if len(rot) == 4:
            if abs(abs(rot[3]) - 1) > 1e-9:
                t["rotation"] = r(rot, 5)
        elif any(abs(x) > 1e-9 for x in rot):
            t["rotation"] = r(rot, 5)
    if scale is not None:
        t["scale"] = r(scale)
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def color(rgb, a=1.0):
    return r([rgb[0], rgb[1], rgb[2], a], 3)


def mesh(kind, size, rgb, name="", alpha=1.0, segments=0, shadow=True, static=False):
    f = {"kind": kind, "size": r(size), "material": {"name": name, "color": color(rgb, alpha)}}
    if segments:
        f["segments"] = segments
    if not shadow:
        f["castShadow"] = False
    if static:
        f["isStatic"] = True
    return comp("MeshRenderer", **f)


def part(name, kind, size, rgb, pos=(0, 0, 0), rot=(0, 0, 0), alpha=1.0, segments=0,
         shadow=True, static=False, children=None, tag=None, comps=None):
    """One visible primitive as its own object."""
    cs = [mesh(kind, size, rgb, name, alpha, segments, shadow, static)] + (comps or [])
    return obj(name, pos=pos, rot=rot, tag=tag, comps=cs, children=children)


# --- rotations -----------------------------------------------------------------------------

def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def q_axis(deg, axis):
    n = math.sqrt(sum(c * c for c in axis))
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (axis[0] / n * s, axis[1] / n * s, axis[2] / n * s, math.cos(h))


def q_euler(x, y, z):
    return q_mul(q_mul(q_axis(y, (0, 1, 0)), q_axis(x, (1, 0, 0))), q_axis(z, (0, 0, 1)))


def q_rotate(q, v):
    x, y, z, w = q
    u = (x, y, z)
    t = cross(u, v)
    t = (2 * t[0], 2 * t[1], 2 * t[2])
    c = cross(u, t)
    return (v[0] + w * t[0] + c[0], v[1] + w * t[1] + c[1], v[2] + w * t[2] + c[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale3(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def length(a):
    return math.sqrt(a[0] ** 2 + a[1] ** 2 + a[2] ** 2)


def from_to(a, b):
    """The shortest rotation taking direction a to direction b, as a quaternion."""
    a = scale3(a, 1 / length(a))
    b = scale3(b, 1 / length(b))
    d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
    if d < -0.999999:
        axis = cross((1, 0, 0), a)
        if length(axis) < 1e-6:
            axis = cross((0, 1, 0), a)
        return q_axis(180, axis)
    c = cross(a, b)
    q = (c[0], c[1], c[2], 1 + d)
    n = math.sqrt(sum(x * x for x in q))
    return tuple(x / n for x in q)


def limb(name, start, end, radius, rgb, kind=CAPSULE, extra=0.0):
    """A capsule (or cylinder) from `start` to `end`, both in its parent's space."""
    d = sub(end, start)
    ln = length(d)
    mid = scale3(add(start, end), 0.5)
    q = from_to((0, 1, 0), d)
    return part(name, kind, (radius * 2, ln + extra, radius * 2), rgb, pos=mid, rot=list(q))
