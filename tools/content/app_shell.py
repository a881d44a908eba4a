"""The start-up's templates: the managers the application shell owns and the loading cover's
layout.

UI coordinates are canvas units of a 720x1280 reference (y up, anchors as fractions).
"""
from .doc import comp, obj

# The cover's colours, from the screens' palette (Blue, DarkBlue, Yellow, White, LightBlue).
COVER_TOP = [0.2, 0.5, 0.96, 1]
COVER_BAND = [0.1, 0.13, 0.25, 0.35]
TITLE = [1.0, 0.82, 0.22, 1]
WHITE = [1, 1, 1, 1]
SOFT = [0.86, 0.93, 1, 1]
TRACK = [1, 1, 1, 0.25]
SHADOW = [0, 0, 0, 0.35]


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pos=(0, 0), size=(100, 100),
         pivot=(0.5, 0.5)):
    return comp("UiRect", anchorMin=list(anchor_min), anchorMax=list(anchor_max),
                pivot=list(pivot), anchoredPosition=list(pos), sizeDelta=list(size))


def fill():
    return rect((0, 0), (1, 1), size=(0, 0))


def text(value, size, rgb=WHITE, align=4, bold=True):
    """Bold display type with a soft drop shadow, as on the other screens."""
    return comp("Text", text=value, fontSize=size, alignment=align, color=rgb,
                raycastTarget=False, horizontalOverflow=1, verticalOverflow=1,
                fontStyle=1 if bold else 0, shadowColor=SHADOW,
                shadowOffset=[0, -max(2, size // 16)])


def title_intro():
    """The name grows into place as the cover appears (game time, 0.45 s)."""
    keys = [{"time": 0, "scale": 0.8, "alpha": 0},
            {"time": 0.45, "scale": 1, "alpha": 1, "ease": 4}]
    return comp("UIAnimation", intro={"keys": keys}, outro={"keys": []},
                playIntroOnEnabled=True)


def language_manager():
    # English starting values: what a screen shows for a text the language in force leaves alone.
    return obj("LanguageManager", comps=[comp(
        "LanguageManager", LoadingText="LOADING", PlayText="PLAY",
        LevelCompletedText="LEVEL COMPLETED", ClaimRewardsText="CLAIM X2",
        NoThanksText="NO THANKS", LevelFailedText="LEVEL FAILED", NextLevel="SKIP LEVEL",
        LevelText="LEVEL", TestText="")])


def auto_quality_detect():
    return obj("AutoQualityDetect", comps=[
        comp("AutoQualityDetect", TimeIntervalToAdaptQualitySettings=10, LowerFPSThreshold=30,
             UpperFPSThreshold=50, veryLowDeviceWidthMinLimit=1920,
             veryLowDeviceRAMMinLimit=4500),
        comp("QualityFpsSampler"),
    ])



def ui_loading():
    """The loading cover: a full-screen sky with the game's name and the loading caption, above
    every screen. The progress slider is kept (the cover hides its object when it first runs)."""
    slider = obj("LoadingSlider", comps=[
        rect((0.5, 0), (0.5, 0), pos=(0, 150), size=(440, 18)),
        comp("Image", color=TRACK, raycastTarget=False),
        comp("Slider", fillRect="UILoadingContainer/SafeArea/LoadingSlider/Fill", interactable=False),
    ], children=[obj("Fill", comps=[rect((0, 0), (0, 1), size=(0, 0)),
                                    comp("Image", color=WHITE, raycastTarget=False)])])
    safe = obj("SafeArea", comps=[fill()], children=[
        obj("Title", comps=[rect((0, 0.56), (1, 0.7), size=(-60, 0)),
                            text("RIDER DUEL", 96, TITLE), title_intro()]),
        obj("Subtitle", comps=[rect((0, 0.5), (1, 0.56), size=(-60, 0)),
                               text("POSE.  CHARGE.  SHATTER.", 36, SOFT)]),
        obj("LoadingText", comps=[rect((0, 0), (1, 0), pos=(0, 230), size=(-60, 70)),
                                  text("LOADING", 48)]),
        slider,
    ])
    container = obj("UILoadingContainer", comps=[fill()], children=[
        obj("Sky", comps=[fill(), comp("Image", color=COVER_TOP)]),
        obj("Band", comps=[rect((0, 0.47), (1, 0.73), size=(0, 0)),
                           comp("Image", color=COVER_BAND, raycastTarget=False)]),
        safe,
    ])
    # The container is a nested canvas carrying the safe-area adapter, so that hiding it hides
    # the whole cover and "SafeArea" is a direct child of the adapter's canvas.
    container["components"] += [comp("Canvas"), comp("CanvasHelper")]
    return obj("UILoading", layer="UI", comps=[
        fill(),
        comp("Canvas", sortingOrder=500),
        comp("ResolutionScaler", uiScaleMode=1, referenceResolution=[720, 1280],
             matchWidthOrHeight=0.5),
        comp("UILoading", LoadingText="UILoadingContainer/SafeArea/LoadingText",
             LoadingSlider="UILoadingContainer/SafeArea/LoadingSlider",
             sliderSmoothSpeed=1.5, UILoadingContainer="UILoadingContainer",
             waitLoadingScreenForAnim=1),
    ], children=[container])


def start_up():
    """The start-up object of the game scene with the eleven templates in their order."""
    return obj("AppStartActivityManager", comps=[comp(
        "AppStartActivityManager",
        AppValueControllerPrefab="Managers/AppValueController",
        LanguageManagerPrefab="Managers/LanguageManager",
        UILoadingCanvasPrefab="UIPrefabs/UILoading",
        SoundManagerPrefab="Managers/SoundManager",
        AutoQualityManagerPrefab="Managers/AutoQualityDetect",
        AdsManagerPrefab="Managers/AdsManager",
        GameAnalyticsManager="Managers/GameAnalyticsManager",
        LevelController="Managers/LevelController",
        FacebookManager="Managers/FacebookManager",
        VibrationsControllerPrefab="Managers/VibrationsController",
        UIManagerPrefab="Managers/UIManager")])
