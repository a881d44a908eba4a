"""Building blocks of the screen layouts: rect objects, images, texts, buttons, the palette and
the shared sizes. Units are canvas units of the 720 x 1280 reference screen (y up)."""

# The palette, by ColorPalette value; every layout colour comes from here.
PALETTE = [
    ("DarkBlue", (0.10, 0.13, 0.25, 1)),
    ("Green", (0.26, 0.76, 0.35, 1)),
    ("Grey", (0.55, 0.57, 0.63, 1)),
    ("Pink", (0.97, 0.44, 0.64, 1)),
    ("White", (1, 1, 1, 1)),
    ("LightBlue", (0.40, 0.74, 1.0, 1)),
    ("Black", (0, 0, 0, 1)),
    ("Red", (0.93, 0.27, 0.27, 1)),
    ("GreyBlue", (0.30, 0.37, 0.52, 1)),
    ("Orange", (1.0, 0.58, 0.14, 1)),
    ("Yellow", (1.0, 0.82, 0.22, 1)),
    ("Blue", (0.20, 0.50, 0.96, 1)),
    ("GreyLight", (0.86, 0.88, 0.92, 1)),
    ("GreyLightEkstra", (0.95, 0.96, 0.98, 1)),
]
P = {name: color for name, color in PALETTE}


def alpha(color, a):
    return [color[0], color[1], color[2], a]


# Shared sizes (canvas units).
TITLE_SIZE = 64
BIG_LABEL = 52
LABEL = 40
SMALL = 30
SHADOW = [0, 0, 0, 0.35]

BUTTON_SPRITE = "Sprites/UI/Button"
PANEL_SPRITE = "Sprites/UI/Panel"
DISC_SPRITE = "Sprites/UI/Disc"
BUTTON_BORDER = 28
PANEL_BORDER = 30


def icon_path(name):
    return "Sprites/UI/Icons/" + name


def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    amax = amin if amax is None else amax
    return {"type": "UiRect", "fields": {
        "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


FILL = dict(amin=(0, 0), amax=(1, 1), size=(0, 0))


def node(name, r, comps=(), children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["layer"] = "UI"
    o["components"] = [r] + list(comps)
    if children:
        o["children"] = list(children)
    return o


def image(color, sprite=None, sliced=None, raycast=False, **extra):
    f = {"color": list(color), "raycastTarget": raycast}
    if sprite:
        f["sprite"] = {"name": sprite}
    if sliced:
        f["type"] = 1
        f["sliceBorder"] = [sliced] * 4
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(value, size, color=(1, 1, 1, 1), bold=True, align=4, shadow=True, fit=False, wrap=False):
    """`fit`: shrinks (down to half size) until the text fits its box, on one line unless `wrap`
    lets it break into lines."""
    f = {"text": value, "fontSize": size, "alignment": align, "color": list(color),
         "raycastTarget": False, "horizontalOverflow": 1, "verticalOverflow": 1,
         "fontStyle": 1 if bold else 0}
    if shadow:
        f["shadowColor"] = SHADOW
        f["shadowOffset"] = [0, -max(2, size // 16)]
    if fit:
        if wrap:
            f["horizontalOverflow"] = 0
        f["resizeTextForBestFit"] = True
        f["resizeTextMinSize"] = max(10, size // 2)
        f["resizeTextMaxSize"] = size
    return {"type": "Text", "fields": f}


def label(name, value, size, color=(1, 1, 1, 1), r=None, **kw):
    return node(name, r or rect(**FILL), [text(value, size, color, **kw)])


def icon(name, picture, size, pos=(0, 0), amin=(0.5, 0.5), color=(1, 1, 1, 1)):
    return node(name, rect(amin=amin, pos=pos, size=(size, size)),
                [image(color, icon_path(picture), preserveAspect=True)])


def calls(method, argument=""):
    return {"calls": [{"target": ".", "method": method, "argument": argument}]}


def button(name, r, color, method, argument="", children=(), active=True, sprite=BUTTON_SPRITE,
           slice_ppu=1):
    """A rounded button with its lip; pressing darkens it, a disabled one fades."""
    border = BUTTON_BORDER if sprite == BUTTON_SPRITE else PANEL_BORDER
    extra = {"slicePixelsPerUnit": slice_ppu} if slice_ppu != 1 else {}
    return node(name, r, [
        image(color, sprite, border, raycast=True, **extra),
        {"type": "Button", "fields": {
            "pressedColor": [0.78, 0.78, 0.8, 1], "disabledColor": [0.7, 0.7, 0.72, 0.55],
            "onClick": calls(method, argument)}},
    ], children, active)


def pill(name, r, color=(0, 0, 0, 0.4), children=()):
    return node(name, r, [image(color, BUTTON_SPRITE, BUTTON_BORDER)], children)


def panel(name, r, color, children=()):
    return node(name, r, [image(color, PANEL_SPRITE, PANEL_BORDER, raycast=True)], children)


def ui_animation(popup=False):
    """Fade and grow in when shown; fade out when the screen manager asks for the outro."""
    if popup:
        intro = [{"time": 0, "scale": 0.82, "alpha": 0},
                 {"time": 0.28, "scale": 1, "alpha": 1, "ease": 4}]
        outro = [{"time": 0, "scale": 1, "alpha": 1},
                 {"time": 0.15, "scale": 0.9, "alpha": 0, "ease": 1}]
    else:
        intro = [{"time": 0, "scale": 0.94, "alpha": 0},
                 {"time": 0.25, "scale": 1, "alpha": 1, "ease": 2}]
        outro = [{"time": 0, "scale": 1, "alpha": 1},
                 {"time": 0.2, "scale": 1.03, "alpha": 0, "ease": 1}]
    return {"type": "UIAnimation", "fields": {
        "intro": {"keys": intro}, "outro": {"keys": outro}, "playIntroOnEnabled": True}}


def screen(name, component, fields, children, popup=False, canvas=False):
    comps = []
    if canvas:
        # Drawn on its own too (the duel shortcut shows this screen without the screen manager).
        comps += [{"type": "Canvas", "fields": {"sortingOrder": 10}},
                  {"type": "ResolutionScaler", "fields": {
                      "uiScaleMode": 1, "referenceResolution": [720, 1280],
                      "matchWidthOrHeight": 1}}]
    comps += [{"type": "CanvasGroup"}, ui_animation(popup),
              {"type": component, "fields": fields}]
    return node(name, rect(**FILL), comps, children)


def shade(name, amin, amax, size, color):
    return node(name, rect(amin=amin, amax=amax, size=size), [image(color)])
