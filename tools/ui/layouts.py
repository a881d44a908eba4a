"""The screen layouts and the screen manager's template. Every screen shares the palette, the
button and panel pictures and the sizes of widgets.py.

The canvas is always 1280 units high; its width follows the screen's shape, from 549 units (a
21:9 phone) over 720 (9:16) to 960 (a 3:4 tablet). So a layout puts a control either at an edge
(anchored there) or in the middle column, which is never wider than MID units; a row that
spans the width anchors its parts to its ends or shares the width out by anchors; titles shrink
to fit their box."""
from .widgets import (BIG_LABEL, FILL, LABEL, P, PALETTE, SMALL, TITLE_SIZE, alpha, button,
                      icon, label, node, panel, rect, screen, shade, text, image, PANEL_SPRITE,
                      PANEL_BORDER)

TOP = (0.5, 1)
BOTTOM = (0.5, 0)
CENTRE = (0.5, 0.5)
PILL = alpha(P["DarkBlue"], 0.72)
# The widest a centred control may be: the narrowest canvas less a margin of 20 each side.
MID = 509
# A caption box that spans the width less `margin` at each side.
def wide(y, height, margin=40, amin_y=1):
    return rect(amin=(0, amin_y), amax=(1, amin_y), pos=(0, y), size=(-2 * margin, height))


def pill(name, r, children=(), color=PILL):
    return node(name, r, [image(color, PANEL_SPRITE, PANEL_BORDER)], children)


# The coin pill at the right edge and the gear at the left leave MID units between them on the
# narrowest canvas for whatever a top bar shows in the middle.
COIN_PILL_W = 200


def coin_pill(text_name="CoinText", amin=(1, 1), pos=(-20 - COIN_PILL_W / 2, -78)):
    return pill("Coin", rect(amin=amin, pos=pos, size=(COIN_PILL_W, 84)), [
        icon("Icon", "Coin", 56, pos=(-66, 0)),
        node(text_name, rect(amin=(0, 0), amax=(1, 1), pos=(26, 0), size=(-72, 0)),
             [text("0", LABEL, align=4, fit=True)]),
    ])


def gear_button(name, method, amin=(0, 1), pos=(78, -78)):
    return button(name, rect(amin=amin, pos=pos, size=(100, 100)), P["GreyBlue"], method,
                  children=[icon("Icon", "Gear", 60, pos=(0, 3))])


def big_button(name, r, color, method, caption, picture=None, argument="", caption_name="Label",
               active=True, badge=None):
    kids = []
    if picture:
        kids.append(icon("Icon", picture, 64, amin=(0, 0.5), pos=(62, 4)))
        kids.append(node(caption_name, rect(amin=(0, 0), amax=(1, 1), pos=(36, 4), size=(-100, 0)),
                         [text(caption, BIG_LABEL, fit=True)]))
    else:
        kids.append(label(caption_name, caption, BIG_LABEL, r=rect(amin=(0, 0), amax=(1, 1),
                                                                   pos=(0, 4), size=(-24, 0)),
                          fit=True))
    if badge:
        kids.append(node("AdBadge", rect(amin=(1, 1), pos=(-20, -8), size=(84, 48)),
                         [image(P["Red"], PANEL_SPRITE, 20)],
                         [label("Label", badge, SMALL)]))
    return button(name, r, color, method, argument, kids, active)


def text_button(name, r, method, caption, argument="", active=True, size=LABEL):
    """A quiet button: a caption on a faint pill."""
    return button(name, r, alpha(P["DarkBlue"], 0.35), method, argument,
                  [label("Label", caption, size, alpha(P["GreyLightEkstra"], 0.9))], active,
                  sprite=PANEL_SPRITE)


def dim(name="Dim", a=0.55, active=True, raycast=True):
    """A full-screen shade. Screens lie inside the device's safe area; the shade reaches well past
    it, so a notch or a rounded corner is shaded too."""
    return node(name, rect(amin=(0, 0), amax=(1, 1), size=(1200, 1200)),
                [image(alpha(P["DarkBlue"], a), raycast=raycast)], active=active)


def main_menu():
    fields = {"LevelText": "LevelPill/LevelText", "CoinText": "TopBar/Coin/CoinText",
              "BlockImage": "BlockImage"}
    return screen("UIMainMenu", "UIMainMenu", fields, [
        node("TopBar", rect(amin=(0, 1), amax=(1, 1), pos=(0, -90), size=(0, 180)), [], [
            gear_button("SettingButton", "SettingButton", pos=(78, 0), amin=(0, 0.5)),
            coin_pill(amin=(1, 0.5), pos=(-120, 0)),
        ]),
        label("Title", "RIDER DUEL", 96, P["Yellow"], fit=True, r=wide(-290, 130)),
        pill("LevelPill", rect(amin=TOP, pos=(0, -400), size=(300, 84)), [
            node("LevelText", rect(**FILL), [text("LEVEL 1", LABEL)])]),
        big_button("PlayButton", rect(amin=BOTTOM, pos=(0, 330), size=(440, 150)), P["Green"],
                   "SetPlayButton", "PLAY", "Play"),
        big_button("StoreButton", rect(amin=BOTTOM, pos=(0, 170), size=(340, 110)), P["Orange"],
                   "StoreButton", "STORE", "Store"),
        text_button("InstagramButton", rect(amin=(0, 0), pos=(130, 70), size=(200, 76)),
                    "SetInstagramButton", "PHOTOS", size=SMALL),
        text_button("TwitterButton", rect(amin=(1, 0), pos=(-130, 70), size=(200, 76)),
                    "SetTwitterButton", "NEWS", size=SMALL),
        dim("BlockImage", 0.5, active=False),
    ])


def switch(name, picture, caption, pos, extra=None):
    """A square switch with its caption below, standing 150 units under the panel's header."""
    kids = [icon("Icon", picture, 92, pos=(0, 8))]
    if extra:
        kids.append(icon("Icon2", extra, 48, pos=(46, 46)))
    return node(name + "Group", rect(amin=TOP, pos=(pos[0], -275 + pos[1]), size=(200, 250)), [], [
        button(name, rect(amin=TOP, pos=(0, -90), size=(180, 180)), P["Green"],
               "Set" + name, children=kids),
        label("Caption", caption, SMALL, P["DarkBlue"], shadow=False,
              r=rect(amin=BOTTOM, pos=(0, 20), size=(220, 40))),
    ])


# The settings panel: the header, the switches, then one row per entry of SETTINGS_ROWS (a link
# button, 88 units a row) and OKAY at the bottom; the panel grows with the rows.
SETTINGS_W = 500
SETTINGS_ROWS = [("PrivacyButton", "PRIVACY POLICY"), ("UserAgreementButton", "USER AGREEMENT"),
                 ("LicenseAgreementButton", "LICENSE AGREEMENT")]
SETTINGS_ROW_H = 88


def settings_row(i, method, caption):
    # 76 units (38 px on a 360 x 640 phone) keep the links easy to hit. Rows stand from the top.
    return button(method, rect(amin=TOP, pos=(0, -470 - SETTINGS_ROW_H * i), size=(440, 76)),
                  P["GreyLight"], method, sprite=PANEL_SPRITE, slice_ppu=1.6,
                  children=[label("Label", caption, SMALL, P["GreyBlue"], shadow=False,
                                  fit=True, r=rect(**dict(FILL, size=(-24, 0))))])


def share_row(i):
    # Coloured by its stored state like the switches (GameAnalyticsManager); the popup writes
    # ON / OFF into its "State" label, at the row's right end.
    return button("SharePlayStatisticsButton",
                  rect(amin=TOP, pos=(0, -470 - SETTINGS_ROW_H * i), size=(440, 76)), P["Green"],
                  "SetSharePlayStatisticsButton", sprite=PANEL_SPRITE, slice_ppu=1.6, children=[
                      label("Label", "Share play statistics", SMALL, P["DarkBlue"], shadow=False,
                            fit=True, r=rect(amin=(0, 0.5), pos=(168, 0), size=(308, 60))),
                      label("State", "ON", SMALL, shadow=False,
                            r=rect(amin=(1, 0.5), pos=(-56, 0), size=(96, 44)))])


def popup_settings(rows=SETTINGS_ROWS):
    fields = {"SoundButtonImage": "Panel/SoundButtonGroup/SoundButton",
              "VibrateButtonImage": "Panel/VibrateButtonGroup/VibrateButton",
              "SharePlayStatisticsImage": "Panel/SharePlayStatisticsButton",
              "ActiveColor": list(P["Green"]), "DeActiveColor": list(P["Grey"])}
    height = 470 + SETTINGS_ROW_H * (len(rows) + 1) + 150
    return screen("UIPopupSettings", "UIPopupSettings", fields, [
        dim(),
        panel("Panel", rect(amin=CENTRE, pos=(0, 0), size=(SETTINGS_W, height)),
              P["GreyLightEkstra"], [
            node("Header", rect(amin=(0, 1), amax=(1, 1), pos=(0, -60), size=(0, 120)),
                 [image(P["Blue"], PANEL_SPRITE, PANEL_BORDER)],
                 [label("Title", "SETTINGS", TITLE_SIZE, fit=True,
                        r=rect(**dict(FILL, size=(-40, 0))))]),
            switch("SoundButton", "Sound", "SOUND", (-120, 0), extra="Music"),
            switch("VibrateButton", "Vibration", "VIBRATION", (120, 0)),
            share_row(0),
        ] + [settings_row(i + 1, m, c) for i, (m, c) in enumerate(rows)] + [
            big_button("OkayButton", rect(amin=BOTTOM, pos=(0, 90), size=(340, 116)),
                       P["Green"], "SetOkayButton", "OKAY"),
        ]),
    ], popup=True)


def reward_row(name, picture, text_name, y):
    return pill(name, rect(amin=CENTRE, pos=(0, y), size=(420, 92)), [
        icon("Icon", picture, 76, amin=(0, 0.5), pos=(62, 0)),
        node(text_name, rect(amin=(0, 0), amax=(1, 1), pos=(40, 0), size=(-120, 0)),
             [text("+0", BIG_LABEL, align=4)]),
    ], color=alpha(P["DarkBlue"], 0.7))


def level_success():
    fields = {
        "LevelCompletedText": "Title", "ClaimRewardsText": "Get2XButton/Label",
        "NoThanksText": "NoThanksButton/Label", "ChestKeyCountText": "Card/Keys/ChestKeyCountText",
        "CoinCountText": "Card/Coins/CoinCountText", "CollectCoinText": "Card/Collect/CollectCoinText",
        "RewardedCoinText": "Get2XButton/Reward/RewardedCoinText", "Get2XButton": "Get2XButton",
        "NoThanksButtonGameobject": "NoThanksButton", "ReplayButton": "ReplayButton",
        "CoinText": "Coin/CoinText", "CoinAnimation": "CoinFly"}
    return screen("UILevelSuccess", "UILevelSuccess", fields, [
        dim(a=0.6),
        label("Title", "LEVEL COMPLETED", 76, P["Yellow"], fit=True, r=wide(-230, 120)),
        # From the top: the title, the star; from the bottom: NO THANKS, CLAIM X2; the card in
        # the middle has room between them down to the 1180 units of a notched 21:9 phone.
        icon("Star", "Star", 110, amin=TOP, pos=(0, -360)),
        node("Card", rect(amin=CENTRE, pos=(0, 4), size=(460, 316)), [], [
            reward_row("Coins", "Coin", "CoinCountText", 112),
            reward_row("Keys", "Key", "ChestKeyCountText", 0),
            reward_row("Collect", "Star", "CollectCoinText", -112),
        ]),
        _get2x(),
        text_button("NoThanksButton", rect(amin=BOTTOM, pos=(0, 160), size=(360, 90)),
                    "SetNoThanksButton", "NO THANKS"),
        replay_button(),
        coin_pill(),
        coin_fly(),
    ])


def coin_fly():
    """The paid coins burst out of the card's coin row and fly into the balance, which counts
    up as they land. Nothing is blocked meanwhile: the coins are paid before they fly."""
    return node("CoinFly", rect(**FILL), [{"type": "UICoinAnimation", "fields": {
        "CoinPrefab": "CoinFly/CoinTemplate", "CoinsParent": "CoinFly", "SpawnCoinCount": 12,
        "RewardButtonRectTransform": "Card/Coins/Icon", "FinalTransform": "Coin/Icon",
        "CircleOffset": 110, "FirstLerpSpeed": 6, "FinalLerpSpeed": 5, "TimerCount": 0.6,
        "FinalTimerCount": 1, "CoinCountText": "Coin/CoinText"}}], [
        node("CoinTemplate", rect(size=(52, 52)), [image((1, 1, 1, 1), "Sprites/UI/Icons/Coin",
                                                         preserveAspect=True)], active=False)])


def replay_button():
    """Top left, clear of the title: plays the duel just fought once more. Grey-blue, a secondary
    action, so it is not taken for the rewarded button below."""
    return button("ReplayButton", rect(amin=(0, 1), pos=(134, -78), size=(236, 96)), P["GreyBlue"],
                  "SetReplayButton", children=[
                      icon("Icon", "Play", 46, amin=(0, 0.5), pos=(44, 3)),
                      label("Label", "REPLAY", LABEL, fit=True,
                            r=rect(amin=(0, 0), amax=(1, 1), pos=(26, 3), size=(-76, 0)))])


def replay_overlay():
    """Over the replayed duel: what it is, how to look around, and the way back."""
    fields = {"OutcomeText": "OutcomeText"}
    return screen("UIReplay", "DuelReplay", fields, [
        # A caption, not a control: no icon, a faint pill.
        pill("Banner", rect(amin=TOP, pos=(0, -76), size=(240, 76)), [
            node("Label", rect(**FILL), [text("REPLAY", LABEL, P["Yellow"])]),
        ], color=alpha(P["DarkBlue"], 0.45)),
        # On the same faint pill as the banner: the light words stay readable over the sand.
        pill("Hint", wide(-160, 56), [
            node("Label", rect(**FILL), [text("Drag to turn, pinch or wheel to zoom", SMALL,
                                              alpha(P["GreyLightEkstra"], 0.95), fit=True)]),
        ], color=alpha(P["DarkBlue"], 0.45)),
        label("OutcomeText", "", BIG_LABEL, P["Yellow"], fit=True, r=wide(-250, 90)),
        big_button("BackButton", rect(amin=BOTTOM, pos=(0, 120), size=(320, 110)),
                   P["GreyBlue"], "ReplayBackButton", "BACK", "Back"),
    ], canvas=True)


def _get2x():
    b = big_button("Get2XButton", rect(amin=BOTTOM, pos=(0, 330), size=(480, 150)), P["Orange"],
                   "SetRewardButton", "CLAIM X2", badge="AD")
    # The caption on the upper half, the extra coins below it.
    b["children"][0]["components"][0] = rect(amin=(0, 0.5), amax=(1, 1), pos=(0, -6),
                                             size=(-40, 0))
    b["children"].insert(1, node("Reward", rect(amin=(0, 0), amax=(1, 0.5), pos=(0, 14),
                                                size=(0, 0)), [], [
        icon("Icon", "Coin", 48, pos=(-46, 0)),
        node("RewardedCoinText", rect(amin=CENTRE, pos=(64, 0), size=(160, 56)),
             [text("+0", LABEL, align=3)]),
    ]))
    return b


def level_fail():
    fields = {
        "LevelFailedText": "Title", "ClaimRewardsText": "RewardedButton/Label",
        "NoThanksText": "NoThanksButton/Label", "HeartCounterText": "Heart/HeartCounterText",
        "RewardedButton": "RewardedButton", "HeartFull": "Heart/HeartFull",
        "NoThanksButtonGameobject": "NoThanksButton", "ReplayButton": "ReplayButton",
        "OutcomeText": "Outcome", "CoinText": "Coin/CoinText"}
    return screen("UILevelFail", "UILevelFailed", fields, [
        dim(a=0.65),
        label("Title", "LEVEL FAILED", 80, P["Red"], fit=True, r=wide(-230, 120)),
        # How the duel ended, so a player can tell a loss from a draw.
        label("Outcome", "", 34, fit=True, wrap=True, r=wide(-330, 84)),
        node("Heart", rect(amin=CENTRE, pos=(0, 60), size=(300, 300)), [], [
            node("HeartEmpty", rect(**FILL), [image(alpha(P["GreyBlue"], 0.9),
                                                    "Sprites/UI/Icons/Heart", preserveAspect=True)]),
            node("HeartFull", rect(**FILL), [image(P["Red"], "Sprites/UI/Icons/Heart",
                                                   preserveAspect=True, fillMethod=2,
                                                   fillOrigin=0, fillAmount=1)]),
            node("HeartCounterText", rect(amin=CENTRE, pos=(0, 16), size=(200, 140)),
                 [text("10", 110)]),
        ]),
        big_button("RewardedButton", rect(amin=BOTTOM, pos=(0, 330), size=(480, 150)),
                   P["Blue"], "SetRewardButton", "SKIP LEVEL", "Play", badge="AD"),
        text_button("NoThanksButton", rect(amin=BOTTOM, pos=(0, 160), size=(360, 90)),
                    "SetNoThanksButton", "NO THANKS"),
        replay_button(),
        # The half payout lands in the balance: the player sees the loss still paid.
        coin_pill(),
    ])


def marker(i):
    dot = (1, 0.85, 0.2, 0.95) if i < 6 else (0.3, 0.8, 1, 0.95)
    return node("Marker%d" % i, rect(size=(72, 72)),
                [image((1, 1, 1, 0.9), "Sprites/UI/Disc")],
                [node("Dot", rect(size=(40, 40)), [image(dot, "Sprites/UI/Disc")])],
                active=False)


def gameplay():
    fields = {
        "SettingButton": "TopBar/SettingButton", "LevelText": "TopBar/LevelPill/LevelText",
        "CoinText": "TopBar/Coin/CoinText", "CoinTransform": "TopBar/Coin",
        "spritesForBones": ["Markers/Marker%d" % i for i in range(8)],
        "DefaultWeaponButton": "Loadouts/DefaultWeaponButton",
        "WeaponADSButton": "Loadouts/WeaponADSButton", "fightButton": "FightButton",
        "DefaultWeaponSprite": "Loadouts/DefaultWeaponButton/Picture",
        "WeaponADSSprite": "Loadouts/WeaponADSButton/Picture"}
    def loadout(name, color, method, x, badge=False):
        kids = [node("Picture", rect(**dict(FILL, size=(-36, -40)), pos=(0, 4)),
                     [image((1, 1, 1, 1), preserveAspect=True)])]
        if badge:
            kids.append(node("AdBadge", rect(amin=(1, 1), pos=(-28, -18), size=(84, 48)),
                             [image(P["Red"], PANEL_SPRITE, 20)], [label("Label", "AD", SMALL)]))
        return button(name, rect(amin=CENTRE, pos=(x, 0), size=(200, 200)), color, method,
                      children=kids, active=False)

    return screen("UIGamePlay", "UIGamePlay", fields, [
        node("Markers", rect(**FILL), [], [marker(i) for i in range(8)]),
        shade("TopShade", (0, 1), (1, 1), (0, 220), alpha(P["DarkBlue"], 0.3)),
        node("TopBar", rect(amin=(0, 1), amax=(1, 1), pos=(0, -90), size=(0, 180)), [], [
            gear_button("SettingButton", "OpenUIPopUpSettings", pos=(78, 0), amin=(0, 0.5)),
            # Next to the gear, so the coin pill at the right edge never meets it.
            pill("LevelPill", rect(amin=(0, 0.5), pos=(230, 0), size=(172, 84)), [
                node("LevelText", rect(**dict(FILL, size=(-20, 0))),
                     [text("LEVEL 1", LABEL, fit=True)])]),
            coin_pill(amin=(1, 0.5), pos=(-120, 0)),
        ]),
        node("Loadouts", rect(amin=(0, 0), amax=(1, 0), pos=(0, 170), size=(0, 220)), [], [
            loadout("DefaultWeaponButton", P["Blue"], "SetDefaultWeaponButton", 140),
            loadout("WeaponADSButton", P["Orange"], "SetWeaponADSButton", -140, badge=True),
        ]),
        big_button("FightButton", rect(amin=BOTTOM, pos=(0, 170), size=(360, 140)), P["Red"],
                   "SetFightButton", "FIGHT", active=False),
    ], canvas=True)


ROWS = [
    ("Main menu", 1, "UIMainMenu"),
    ("Store", 2, "UIStore"),
    ("Chest reward", 3, "UIChestReward"),
    ("Level completed", 4, "UILevelSuccess"),
    ("Level failed", 5, "UILevelFail"),
    ("Settings popup", 6, "UIPopupSettings"),
    ("Gameplay", 7, "UIGamePlay"),
]


def ui_manager():
    holder = lambda name, active=True: node(name, rect(**FILL), [], active=active)
    return {
        "name": "UIManager", "layer": "UI",
        "components": [
            rect(**FILL),
            {"type": "Canvas", "fields": {"sortingOrder": 10}},
            {"type": "ResolutionScaler", "fields": {"uiScaleMode": 1,
                                                "referenceResolution": [720, 1280],
                                                "matchWidthOrHeight": 0}},
            {"type": "UIManager", "fields": {
                "UIPrefab": [{"name": n, "UIPrefabNames": i, "prefab": "", "UIResourcesName": f}
                             for n, i, f in ROWS],
                "UIPrefabCreateTransform": "SafeArea/UIPrefabCreateTransform",
                "UIPopupPrefabCreateTransform": "SafeArea/UIPopupPrefabCreateTransform",
                "UITempTransform": "SafeArea/UITempTransform",
                "canvasScaler": ".",
                "gUIController": {"uIColorLists": [
                    {"Name": n, "SetColorPalette": i, "color": list(c)}
                    for i, (n, c) in enumerate(PALETTE)]},
                "UIResourcesFolderName": "UIPrefabs"}},
            # Every screen and popup lies inside the device's safe area: the adapter fits the
            # "SafeArea" child, which holds the three holders.
            {"type": "CanvasHelper"},
        ],
        # The temporary holder is inactive: a new screen wakes only when it is shown.
        "children": [node("SafeArea", rect(**FILL), [], [
            holder("UIPrefabCreateTransform"), holder("UIPopupPrefabCreateTransform"),
            holder("UITempTransform", active=False)])],
    }


def documents():
    """Asset path (without .json) -> document."""
    return {
        "UIPrefabs/UIMainMenu": main_menu(),
        "UIPrefabs/UIPopupSettings": popup_settings(),
        "UIPrefabs/UILevelSuccess": level_success(),
        "UIPrefabs/UILevelFail": level_fail(),
        # UIStore and UIChestReward are written with the store's content (tools/content/store.py).
        "UIPrefabs/UIGamePlay": gameplay(),
        "UIPrefabs/UIReplay": replay_overlay(),
        "Managers/UIManager": ui_manager(),
    }
