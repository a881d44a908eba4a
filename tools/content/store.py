"""The item store's content: three categories of items that change how the player's rider looks
(the rider's colours, the horse's coat, the plume on the helmet), a picture per item, the picture
catalogue that gives every picture a stable id, the looks the rider wears, the store and chest
screen layouts and their small pictures (coin, chest, keys, lock).

Ids: StorePictureId in game/rewards/store_pictures.cpp is the same FNV-1a hash of the asset path.
"""
from .doc import comp, obj, r
from .pictures import Canvas, rgb8

PIC = "Sprites/Store/"
UI_PIC = "Sprites/Rewards/"

# (ItemName, label, primary colour, secondary colour[, plume length]) per category; the first
# item of each is owned and selected on a first start and matches the rider template's look.
COLOURS = [
    ("Colours_Royal", "Royal", (0.16, 0.42, 0.88), (0.96, 0.96, 0.92)),
    ("Colours_Wine", "Wine", (0.55, 0.1, 0.25), (0.98, 0.85, 0.3)),
    ("Colours_Forest", "Forest", (0.12, 0.5, 0.25), (0.95, 0.9, 0.7)),
    ("Colours_Violet", "Violet", (0.5, 0.22, 0.75), (0.95, 0.8, 0.35)),
    ("Colours_Sunset", "Sunset", (0.95, 0.5, 0.1), (0.25, 0.15, 0.1)),
    ("Colours_Teal", "Teal", (0.05, 0.6, 0.6), (0.95, 0.95, 0.95)),
    ("Colours_Night", "Night", (0.14, 0.14, 0.2), (0.85, 0.7, 0.25)),
    ("Colours_Rose", "Rose", (0.93, 0.45, 0.62), (1.0, 1.0, 1.0)),
]
COATS = [
    ("Coat_Chestnut", "Chestnut", (0.60, 0.36, 0.19), (0.28, 0.16, 0.09)),
    ("Coat_Black", "Black", (0.13, 0.12, 0.13), (0.05, 0.05, 0.05)),
    ("Coat_Grey", "Grey", (0.62, 0.62, 0.64), (0.35, 0.35, 0.38)),
    ("Coat_White", "White", (0.93, 0.92, 0.88), (0.78, 0.76, 0.7)),
    ("Coat_Palomino", "Palomino", (0.86, 0.68, 0.36), (0.97, 0.93, 0.8)),
    ("Coat_Bay", "Bay", (0.42, 0.22, 0.12), (0.08, 0.06, 0.05)),
    ("Coat_Dun", "Dun", (0.72, 0.6, 0.42), (0.3, 0.22, 0.14)),
    ("Coat_Roan", "Blue roan", (0.4, 0.43, 0.5), (0.12, 0.12, 0.15)),
]
PLUMES = [
    ("Plume_Blue", "Blue", (0.16, 0.42, 0.88), (0.16, 0.42, 0.88), 1.0),
    ("Plume_Gold", "Gold", (1.0, 0.8, 0.15), (1.0, 0.8, 0.15), 1.3),
    ("Plume_White", "White", (0.97, 0.97, 0.95), (0.97, 0.97, 0.95), 1.2),
    ("Plume_Black", "Raven", (0.1, 0.1, 0.12), (0.1, 0.1, 0.12), 1.2),
    ("Plume_Green", "Green", (0.2, 0.8, 0.3), (0.2, 0.8, 0.3), 1.4),
    ("Plume_Pink", "Pink", (1.0, 0.45, 0.75), (1.0, 0.45, 0.75), 1.6),
    ("Plume_Fire", "Fire", (1.0, 0.35, 0.05), (1.0, 0.35, 0.05), 1.8),
    ("Plume_Purple", "Purple", (0.55, 0.25, 0.85), (0.55, 0.25, 0.85), 1.5),
]
CATEGORIES = [("Colours", COLOURS), ("Coat", COATS), ("Plume", PLUMES)]
TAB_LABELS = ["Colours", "Coat", "Plume"]


def picture_id(path):
    h = 2166136261
    for ch in path.encode():
        h ^= ch
        h = (h * 16777619) & 0xffffffff
    return h & 0x7fffffff


# --- pictures ------------------------------------------------------------------------------

def colours_picture(team, trim):
    c = Canvas(96, 96)
    c.rounded_rect(20, 10, 76, 62, 8, rgb8(team))
    c.triangle([(20, 60), (76, 60), (48, 90)], rgb8(team))
    c.rounded_rect(42, 12, 54, 80, 3, rgb8(trim))
    c.rounded_rect(22, 30, 74, 40, 3, rgb8(trim))
    c.disc(48, 35, 10, rgb8(team))
    c.disc(48, 35, 6, rgb8(trim))
    return c.png()


def coat_picture(coat, mane):
    """A horse's head and neck in profile, facing left."""
    c = Canvas(96, 96)
    c.line(62, 90, 58, 42, 30, rgb8(coat))          # neck
    c.line(58, 36, 28, 62, 24, rgb8(coat))          # head
    c.disc(26, 64, 13, rgb8(coat))                  # muzzle
    c.triangle([(52, 12), (62, 30), (48, 30)], rgb8(coat))  # ear
    c.line(70, 88, 64, 26, 9, rgb8(mane))           # mane
    c.line(64, 28, 54, 22, 7, rgb8(mane))           # forelock
    c.disc(46, 42, 3.5, (20, 18, 20, 255))          # eye
    c.disc(20, 66, 2.5, (20, 18, 20, 255))          # nostril
    return c.png()


def plume_picture(colour, length):
    c = Canvas(96, 96)
    steel = (0.74, 0.77, 0.82)
    top = 52 - int(30 * (length - 1.0) / 0.8)
    c.line(48, 54, 62, max(6, top - 6), 14 + int(4 * length), rgb8(colour))
    c.disc(48, 66, 22, rgb8(steel))
    c.rounded_rect(24, 64, 72, 84, 4, rgb8(steel))
    c.rounded_rect(32, 70, 64, 75, 2, (30, 28, 30, 255))
    return c.png()


def coin_picture():
    c = Canvas(48, 48)
    c.disc(24, 24, 22, (180, 120, 10, 255))
    c.disc(24, 24, 18, (255, 200, 40, 255))
    c.rounded_rect(21, 13, 27, 35, 2, (200, 140, 20, 255))
    return c.png()


def chest_picture():
    c = Canvas(128, 112)
    wood, band, gold = (150, 90, 40, 255), (90, 52, 24, 255), (250, 200, 60, 255)
    c.rounded_rect(10, 44, 118, 104, 8, wood)
    c.rounded_rect(10, 14, 118, 50, 18, (170, 104, 48, 255))
    c.rounded_rect(10, 46, 118, 54, 2, band)
    for x in (28, 92):
        c.rounded_rect(x, 14, x + 8, 104, 2, band)
    c.rounded_rect(54, 40, 74, 66, 4, gold)
    c.disc(64, 52, 3, (60, 36, 12, 255))
    return c.png()


def key_picture(on):
    c = Canvas(64, 64)
    col = (255, 205, 50, 255) if on else (90, 90, 100, 200)
    c.disc(20, 32, 14, col)
    c.disc(20, 32, 6, (0, 0, 0, 0) if not on else (120, 80, 10, 255))
    c.rounded_rect(30, 28, 60, 36, 2, col)
    c.rounded_rect(48, 36, 54, 46, 1, col)
    c.rounded_rect(40, 36, 45, 43, 1, col)
    return c.png()


def lock_picture():
    c = Canvas(64, 64)
    steel = (230, 230, 235, 255)
    c.disc(32, 24, 14, steel)
    c.disc(32, 24, 8, (0, 0, 0, 0))
    c.px = c.px  # shackle drawn as a ring; the body covers its lower half
    c.rounded_rect(14, 26, 50, 56, 6, steel)
    c.disc(32, 38, 5, (60, 60, 70, 255))
    c.rounded_rect(30, 38, 34, 48, 1, (60, 60, 70, 255))
    return c.png()


def pictures():
    """Asset path (without extension) -> PNG bytes."""
    out = {}
    for name, _label, team, trim in COLOURS:
        out[PIC + name] = colours_picture(team, trim)
    for name, _label, coat, mane in COATS:
        out[PIC + name] = coat_picture(coat, mane)
    for name, _label, colour, _second, length in PLUMES:
        out[PIC + name] = plume_picture(colour, length)
    out[UI_PIC + "Coin"] = coin_picture()
    out[UI_PIC + "Chest"] = chest_picture()
    out[UI_PIC + "KeyOn"] = key_picture(True)
    out[UI_PIC + "KeyOff"] = key_picture(False)
    out[UI_PIC + "Lock"] = lock_picture()
    return out


def catalogue():
    paths = [PIC + item[0] for _cat, items in CATEGORIES for item in items]
    return {"pictures": [{"instanceID": picture_id(p), "path": p} for p in paths]}


def outfit_looks():
    """What each item changes on the player's rider (read by RiderOutfit)."""
    looks = []
    for target, items in CATEGORIES:
        for item in items:
            look = {"ItemName": item[0], "target": target, "color": r(list(item[2]) + [1], 3),
                    "secondColor": r(list(item[3]) + [1], 3)}
            if target == "Plume":
                look["length"] = item[4]
            looks.append(look)
    return {"looks": looks}


def dataset():
    cats = []
    for name, items in CATEGORIES:
        cats.append({"CategoryName": name, "items": [
            {"ItemInspectorName": item[1], "ItemName": item[0], "isSelected": i == 0,
             "isBuyed": i == 0, "Price": 0 if i == 0 else 500,
             "ItemSprite": {"instanceID": picture_id(PIC + item[0])}}
            for i, item in enumerate(items)]})
    return {"categories": cats}


# --- layouts -------------------------------------------------------------------------------
# The store and chest screens share the other screens' look (tools/ui/widgets.py): its palette,
# the rounded button and panel pictures, bold captions with a soft shadow, capitals. Like every
# screen they fit canvases from 549 units wide (21:9) to 960 (3:4) at 1280 high: controls sit at
# an edge or in the middle column, at most 509 units wide.

from ui.widgets import P, alpha  # noqa: E402  (tools/ is on the path of gen_content.py)


def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    amax = amax or amin
    return comp("UiRect", anchorMin=r(list(amin)), anchorMax=r(list(amax)),
                pivot=r(list(pivot)), anchoredPosition=r(list(pos)), sizeDelta=r(list(size)))


def stretch(inset=0):
    return rect((0, 0), (1, 1), size=(-2 * inset, -2 * inset))


def wide(y, height, margin=40, anchor_y=1):
    """A box spanning the width less `margin` each side."""
    return rect((0, anchor_y), (1, anchor_y), pos=(0, y), size=(-2 * margin, height))


ROUNDED, ROUNDED_BORDER = "Sprites/UI/Button", 28
PANEL, PANEL_BORDER = "Sprites/UI/Panel", 30
SHADOW = [0, 0, 0, 0.35]
ICONS = "Sprites/UI/Icons/"


def image(rgba, sprite=None, raycast=False, preserve=False, rounded=False, panel=False):
    f = {"color": r(list(rgba), 3), "raycastTarget": raycast}
    if rounded or panel:
        sprite = ROUNDED if rounded else PANEL
    if sprite:
        f["sprite"] = {"name": sprite}
    if rounded or panel:
        f["type"] = 1
        f["sliceBorder"] = [ROUNDED_BORDER if rounded else PANEL_BORDER] * 4
    if preserve:
        f["preserveAspect"] = True
    return comp("Image", **f)


def text(value, size, rgba=(1, 1, 1, 1), align=4, bold=True, fit=False):
    f = dict(text=value, fontSize=size, alignment=align, color=r(list(rgba), 3),
             raycastTarget=False, horizontalOverflow=1)
    if bold:
        f.update(fontStyle=1, shadowColor=SHADOW, shadowOffset=[0, -max(2, size // 16)])
    if fit:
        f.update(resizeTextForBestFit=True,
                 resizeTextMinSize=max(10, size // 2), resizeTextMaxSize=size)
    return comp("Text", **f)


def button(method=None, target="."):
    calls = [{"target": target, "method": method, "argument": ""}] if method else []
    return comp("Button", onClick={"calls": calls}, pressedColor=[0.78, 0.78, 0.8, 1],
                disabledColor=[0.7, 0.7, 0.72, 0.55])


def label(name, value, size, rgba=(1, 1, 1, 1), rt=None, fit=False):
    return obj(name, comps=[rt or stretch(), text(value, size, rgba, fit=fit)])


def root_comps(screen):
    """A full screen drawn on its own canvas too (the screens show without the screen manager in
    tests and rewards_shots), scaled by height like the screen manager's canvas, fading and
    growing in like every screen of the game."""
    intro = [{"time": 0, "scale": 0.94, "alpha": 0}, {"time": 0.25, "scale": 1, "alpha": 1, "ease": 2}]
    outro = [{"time": 0, "scale": 1, "alpha": 1}, {"time": 0.2, "scale": 1.03, "alpha": 0, "ease": 1}]
    return [rect((0, 0), (1, 1), size=(0, 0)), comp("Canvas", sortingOrder=10),
            comp("ResolutionScaler", uiScaleMode=1, referenceResolution=[720, 1280],
                 matchWidthOrHeight=1), comp("CanvasGroup"),
            comp("UIAnimation", intro={"keys": intro}, outro={"keys": outro},
                 playIntroOnEnabled=True), screen]


def coin_counter():
    """The top bar's coin counter at the right edge: its own local position plus the bar's is its
    place in the screen's space, which is what the coin flight aims at."""
    return obj("Coin", comps=[rect((1, 0.5), pos=(-120, 0), size=(200, 84)),
                              image(alpha(P["DarkBlue"], 0.72), panel=True)], children=[
        obj("Icon", comps=[rect((0.5, 0.5), pos=(-66, 0), size=(56, 56)),
                           image((1, 1, 1, 1), ICONS + "Coin", preserve=True)]),
        obj("CoinCountText", comps=[rect((0, 0), (1, 1), pos=(26, 0), size=(-72, 0)),
                                    text("0", 40, fit=True)]),
    ])


def top_bar(title, back_method):
    """BACK at the left edge, the coins at the right, the title in the width between them. The
    shade reaches up past the safe area, under a notch."""
    return obj("TopBar", comps=[rect((0, 1), (1, 1), pos=(0, -90), size=(0, 180))], children=[
        obj("Shade", comps=[rect((0, 0), (1, 1), pos=(0, 100), size=(0, 200)),
                            image(alpha(P["DarkBlue"], 0.55))]),
        obj("BackButton", comps=[rect((0, 0.5), pos=(78, 0), size=(100, 100)),
                                 image(P["GreyBlue"], raycast=True, rounded=True),
                                 button(back_method)],
            children=[obj("Icon", comps=[rect((0.5, 0.5), pos=(0, 3), size=(60, 60)),
                                         image((1, 1, 1, 1), ICONS + "Back", preserve=True)])]),
        label("Title", title, 64, P["Yellow"], fit=True,
              rt=rect((0, 0.5), (1, 0.5), pos=(-50, 0), size=(-380, 100))),
        coin_counter(),
    ])


def coin_template():
    return obj("CoinTemplate", active=False, comps=[rect(size=(46, 46)),
                                                    image((1, 1, 1, 1), UI_PIC + "Coin")])


def coin_animation(**fields):
    base = dict(CoinPrefab="CoinTemplate", CoinsParent="Coins", SpawnCoinCount=10,
                FinalTransform="TopBar/Coin/Icon", CircleOffset=110, FirstLerpSpeed=6,
                FinalLerpSpeed=5, TimerCount=0.6, FinalTimerCount=1,
                CoinCountText="TopBar/Coin/CoinCountText")
    base.update(fields)
    return comp("UICoinAnimation", **base)


# An item cell: the frame (its colour says selected, owned or locked; UIStore paints it), the
# picture, the name below it; a locked item's picture is shaded with a lock on it.
CELL_W, CELL_H, CELL_GAP, CELL_COLUMNS = 116, 140, 12, 4


def item_cell():
    return obj("ItemCellTemplate", active=False, comps=[
        rect(size=(CELL_W, CELL_H)), image(P["GreyLight"], raycast=True, rounded=True), button(),
        comp("UIStoreItemPrefab", Outline="ItemCellTemplate", ItemSprite="ItemCellTemplate/Picture",
             ItemNameText="ItemCellTemplate/Name", LockBG="ItemCellTemplate/Lock"),
    ], children=[
        obj("Inner", comps=[stretch(6), image(P["DarkBlue"], rounded=True)]),
        obj("Picture", comps=[rect((0.5, 1), pos=(0, -52), size=(84, 84)),
                              image((1, 1, 1, 1), preserve=True)]),
        obj("Name", comps=[rect((0, 0), (1, 0), pos=(0, 24), size=(-16, 34)),
                           text("", 28, P["GreyLightEkstra"], bold=False, fit=True)]),
        obj("Lock", comps=[rect((0.5, 1), pos=(0, -52), size=(92, 92)),
                           image(alpha(P["DarkBlue"], 0.6), rounded=True)], children=[
            obj("Icon", comps=[rect((0.5, 0.5), size=(52, 52)),
                               image((1, 1, 1, 1), UI_PIC + "Lock", preserve=True)])]),
    ])


TAB_CAPTIONS = [t.upper() for t in TAB_LABELS]


def tab(i, name):
    # The three tabs share the row's width.
    return obj("Tab" + str(i), comps=[rect((i / 3, 0), ((i + 1) / 3, 1), size=(-12, 0)),
                                      image(P["GreyBlue"], raycast=True, rounded=True), button(),
                                      comp("UIStoreCategoryPrefab",
                                           CategoryNameText="Tabs/Tab%d/Label" % i)],
               children=[label("Label", name, 36, fit=True, rt=stretch(10))])


def preview():
    """The rider above the panel: each tab frames its item (the rider's colours on the body, the
    horse's coat, the plume on the helmet; heights above the ground, metres). The camera keeps to
    the near side of the track: the tilt barrier stands at z 0.6, the near fence at z -8.5
    (content/scene.py). It starts from the rider's left, a little behind, so the horse's head does not cover the rider."""
    framings = [("Colours", 1.9, 1.9), ("Coat", 1.25, 2.5), ("Plume", 2.45, 1.6)]
    return comp("StorePreview", StartYaw=12, PanelName="Panel", HeaderName="TopBar",
                Framings=[{"CategoryName": c, "Height": h, "Extent": e} for c, h, e in framings],
                KeepBetweenZ=[-8, 0.3])


# The panel under the rider preview, units above the safe area's bottom.
STORE_PANEL_H = 650


def store_layout():
    screen = comp("UIStore", IncreaseValue=250, CoinCountText="TopBar/Coin/CoinCountText",
                  UnlockRandomCoinText="Bottom/UnlockButton/Price/Amount",
                  RewardCoinText="Bottom/RewardCoin", BlockImage="Block",
                  UnlockButton="Bottom/UnlockButton", UnlockButtonText="Bottom/UnlockButton/Caption",
                  storesSave=dataset(), UIStoreItemPrefab="ItemCellTemplate", ItemParent="Grid",
                  CategoryParent="Tabs", EmptyCategoryText="EmptyText",
                  SpendCoinAnimation="SpendCoins",
                  TabSelectedColor=r(list(P["Orange"]), 3), TabColor=r(list(P["GreyBlue"]), 3))
    grid_w = CELL_COLUMNS * CELL_W + (CELL_COLUMNS - 1) * CELL_GAP
    grid_h = 2 * CELL_H + 14
    tabs_y = STORE_PANEL_H - 62
    grid_top = tabs_y - 42 - 18
    return obj("UIStore", comps=root_comps(screen) + [preview()], children=[
        # Down past the safe area, under a gesture bar.
        obj("Panel", comps=[rect((0, 0), (1, 0), pos=(0, (STORE_PANEL_H - 200) / 2),
                                 size=(0, STORE_PANEL_H + 200)),
                            image(alpha(P["DarkBlue"], 0.92))]),
        obj("Tabs", comps=[rect((0, 0), (1, 0), pos=(0, tabs_y), size=(-28, 84))],
            children=[tab(i, n) for i, n in enumerate(TAB_CAPTIONS)]),
        obj("Grid", comps=[rect((0.5, 0), pos=(0, grid_top - grid_h / 2), size=(grid_w, grid_h)),
                           comp("GridLayout", cellSize=[CELL_W, CELL_H], spacing=[CELL_GAP, 14],
                                childAlignment=1, constraint=1, constraintCount=CELL_COLUMNS)]),
        obj("EmptyText", active=False, comps=[wide(grid_top - grid_h / 2, 80, anchor_y=0),
                                              text("", 34, P["GreyLight"], fit=True)]),
        obj("Bottom", comps=[rect((0, 0), (1, 0), pos=(0, 110), size=(0, 220))], children=[
            obj("UnlockButton", comps=[rect((0.5, 0.5), pos=(0, 10), size=(440, 140)),
                                       image(P["Green"], raycast=True, rounded=True),
                                       button("UIStore.SetUnlockRandomButton")], children=[
                obj("Caption", comps=[rect((0, 0.5), (1, 1), pos=(0, -8), size=(-40, 0)),
                                      text("Unlock Random", 44, fit=True)]),
                # The price on a dark tag: what the unlock costs, not a gain.
                obj("Price", comps=[rect((0.5, 0.28), size=(200, 52)),
                                    image(alpha(P["DarkBlue"], 0.45), panel=True)], children=[
                    obj("Icon", comps=[rect((0, 0.5), pos=(34, 0), size=(40, 40)),
                                       image((1, 1, 1, 1), ICONS + "Coin", preserve=True)]),
                    obj("Amount", comps=[rect((0, 0), (1, 1), pos=(24, 0), size=(-64, 0)),
                                         text("0", 36, P["Yellow"], fit=True)]),
                ]),
            ]),
            obj("RewardCoin", active=False, comps=[rect((0.5, 0.5), size=(200, 50)), text("", 30)]),
        ]),
        top_bar("STORE", "UIStore.SetBackButton"),
        item_cell(),
        coin_template(),
        obj("Coins", comps=[stretch()]),
        obj("SpendCoins", comps=[rect(size=(0, 0)), coin_animation(
            # From the counter's coin into the price tag's coin: none parks on a caption.
            SpawnCoinCount=8, RewardButtonRectTransform="TopBar/Coin/Icon",
            FinalTransform="Bottom/UnlockButton/Price/Icon", CircleOffset=70)]),
        obj("Block", active=False, comps=[stretch(), image((0, 0, 0, 0), raycast=True)]),
    ])


CHEST_COLUMNS, CHEST_ROWS = 3, 3
CHEST_W, CHEST_H, CHEST_GAP = 150, 136, 14


def chest_cell(i):
    return obj("Chest" + str(i), comps=[
        rect(size=(CHEST_W, CHEST_H)), image(P["GreyBlue"], raycast=True, rounded=True), button(),
        coin_animation(RewardButtonRectTransform="Grid/Chest" + str(i), RayBlockImage="CoinBlock",
                       chest=True),
    ], children=[obj("Content", comps=[stretch()], children=[
        obj("Closed", comps=[rect((0.5, 0.5), pos=(0, 4), size=(118, 104)),
                             image((1, 1, 1, 1), UI_PIC + "Chest", preserve=True)]),
        obj("RewardPanel", active=False, comps=[stretch(6), image(P["Yellow"], rounded=True)],
            children=[
            obj("Glow", comps=[stretch(6), image((1, 0.95, 0.7, 1), rounded=True)]),
            obj("Icon", comps=[rect((0.5, 0.64), size=(56, 56)),
                               image((1, 1, 1, 1), ICONS + "Coin", preserve=True)]),
            obj("RewardText", comps=[rect((0.5, 0.25), size=(CHEST_W - 20, 48)),
                                     text("+0", 38, (0.35, 0.2, 0.05, 1), bold=False, fit=True)]),
        ]),
    ])])


def key(i):
    return obj("Key" + str(i), comps=[rect((0.5, 0.5), pos=((i - 1) * 110, 0), size=(90, 90)),
                                      image((1, 1, 1, 1), UI_PIC + "KeyOn", preserve=True)])


def chest_layout():
    screen = comp("UIChestReward", CoinCountText="TopBar/Coin/CoinCountText",
                  ItemContentParent="Grid", KeyOnSprite={"name": UI_PIC + "KeyOn"},
                  KeyOffSprite={"name": UI_PIC + "KeyOff"}, BlockImage="Block", EndScale=[0, 0, 0],
                  ScaleDuration=0.25, KeyObject=["Keys/Key0", "Keys/Key1", "Keys/Key2"],
                  Rewards=[0] * (CHEST_COLUMNS * CHEST_ROWS), NoKeyText="NoKeyText")
    grid_w = CHEST_COLUMNS * CHEST_W + (CHEST_COLUMNS - 1) * CHEST_GAP
    grid_h = CHEST_ROWS * CHEST_H + (CHEST_ROWS - 1) * CHEST_GAP
    return obj("UIChestReward", comps=root_comps(screen), children=[
        # A shade like the result screens', reaching past the safe area.
        obj("Background", comps=[rect((0, 0), (1, 1), size=(1200, 1200)),
                                 image(alpha(P["DarkBlue"], 0.9), raycast=True)]),
        label("Heading", "OPEN THE CHESTS!", 64, P["Yellow"], fit=True, rt=wide(-250, 100)),
        obj("Keys", comps=[rect((0.5, 1), pos=(0, -350), size=(340, 100))],
            children=[key(i) for i in range(3)]),
        obj("Grid", comps=[rect((0.5, 0.5), pos=(0, -40), size=(grid_w, grid_h)),
                           comp("GridLayout", cellSize=[CHEST_W, CHEST_H],
                                spacing=[CHEST_GAP, CHEST_GAP], childAlignment=4, constraint=1,
                                constraintCount=CHEST_COLUMNS)],
            children=[chest_cell(i) for i in range(CHEST_COLUMNS * CHEST_ROWS)]),
        obj("NoKeyText", active=False, comps=[wide(300, 60, anchor_y=0),
                                              text("", 36, P["GreyLight"], fit=True)]),
        obj("RandomButton", comps=[rect((0.5, 0), pos=(0, 190), size=(400, 120)),
                                   image(P["Green"], raycast=True, rounded=True),
                                   button("UIChestReward.SetUnlockRandomButton")],
            children=[label("Label", "OPEN RANDOM", 44, fit=True, rt=stretch(20))]),
        coin_template(),
        # Before the top bar: the coins end their flight behind the counter, not over its digits.
        obj("Coins", comps=[stretch()]),
        top_bar("CHESTS", "UIChestReward.SetBackButton"),
        obj("CoinBlock", active=False, comps=[stretch(), image((0, 0, 0, 0), raycast=True)]),
        obj("Block", active=False, comps=[stretch(), image((0, 0, 0, 0), raycast=True)]),
    ])


def documents():
    """Asset path without extension -> JSON value."""
    return {
        PIC + "Catalogue": catalogue(),
        "Store/OutfitLooks": outfit_looks(),
        "UIPrefabs/UIStore": store_layout(),
        "UIPrefabs/UIChestReward": chest_layout(),
    }
