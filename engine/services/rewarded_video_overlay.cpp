/*
 * Shows the rewarded video as a canvas assembled in code and redrawn from a clock. Create builds
 * the object tree once and passes its root to KeepAcrossScenes; after that, Update works out the
 * card, caption, countdown and bar afresh from `elapsed` and `duration`. No animation state is
 * kept between frames, so setting those two fields to other values is enough to jump to another
 * moment. Nothing here advances them. Control goes back to the RewardedVideo service through the
 * close button, and through the driver, which hands it the frame time.
 */
#include "engine/services/rewarded_video_overlay.h"

#include <cmath>

#include "engine/data/assets.h"
#include "engine/services/rewarded_video.h"
#include "engine/ui/ui.h"

namespace rd {
namespace {

constexpr float kPictureSeconds = 1.25f;  // each picture's turn on screen
// Card colours behind the pictures (and instead of them when there are none).
constexpr Color kCards[] = {{0.96f, 0.62f, 0.18f, 1},
                            {0.25f, 0.62f, 0.95f, 1},
                            {0.45f, 0.8f, 0.36f, 1},
                            {0.86f, 0.33f, 0.45f, 1}};

// Adds a new UiRect, so call it once per object, on one that has none yet. The result is returned
// so that a caller can chain FillParent().
UiRect* Place(SceneObject* go, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    auto* rt = go->AddComponent<UiRect>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

Text* Label(SceneObject* go, const std::string& text, int size) {
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    // Text must not take presses: the "X" label lies over the whole close button and would
    // otherwise get them in its place.
    t->raycastTarget = false;
    return t;
}

Sprite Picture(const std::string& path) {
    std::string error;
    // The same `error` goes to loading and to decoding, so the single warning below covers a
    // failure of either. The caller then gets an empty Sprite, which tests false.
    auto asset = Assets::Load(path, &error);
    Sprite s;
    if (asset)
        s = Sprite::FromImageBytes(asset->bytes().data(), asset->bytes().size(), path, error);
    if (!s) Log::WarningOnce(Str("rewarded video: picture \"", path, "\" not shown: ", error));
    return s;
}

}  // namespace

RewardedVideoOverlay* RewardedVideoOverlay::Create(const std::vector<std::string>& pictures) {
    SceneObject* root = World::Current().CreateObject("RewardedVideoOverlay");
    root->AddComponent<UiRect>();
    root->AddComponent<Canvas>()->sortingOrder = 1000;  // above every screen and popup
    auto* overlay = root->AddComponent<RewardedVideoOverlay>();
    overlay->Build(pictures);
    KeepAcrossScenes(root);
    return overlay;
}

void RewardedVideoOverlay::Build(const std::vector<std::string>& pictures) {
    // Pictures that fail to load are left out, so pictures_ can be shorter than the list or empty;
    // Update then shows bare coloured cards.
    for (const std::string& p : pictures)
        if (Sprite s = Picture(p)) pictures_.push_back(s);
    World& w = World::Current();
    Transform* root = transform();

    // The backdrop takes every press, so nothing of the game beneath can be touched.
    SceneObject* back = w.CreateObject("Backdrop", root);
    Place(back, {0, 0}, {1, 1}, {}, {})->FillParent();
    back->AddComponent<Image>()->color = {0.06f, 0.07f, 0.11f, 1};

    Text* title = Label(w.CreateObject("Title", root), "RIDER DUEL", 72);
    Place(title->sceneObject(), {0, 0.8f}, {1, 0.8f}, {}, {0, 110});
    title->color = {1, 0.82f, 0.25f, 1};

    // A coloured card slides in for every picture; the picture sits on it, kept sharp.
    SceneObject* cardBack = w.CreateObject("Card", root);
    Place(cardBack, {0.5f, 0.52f}, {0.5f, 0.52f}, {}, {460, 460});
    panel_ = cardBack->AddComponent<Image>();
    panel_->raycastTarget = false;
    // A child of the card, so moving or scaling the card carries the picture along. Its 384 units
    // inside 460 leave a border of 38 on each side.
    SceneObject* picture = w.CreateObject("Picture", cardBack->transform());
    Place(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {384, 384});
    card_ = picture->AddComponent<Image>();
    card_->raycastTarget = false;
    card_->preserveAspect = true;

    caption_ = Label(w.CreateObject("Caption", root), "", 44);
    Place(caption_->sceneObject(), {0, 0.25f}, {1, 0.25f}, {}, {0, 80});
    countdown_ = Label(w.CreateObject("Countdown", root), "", 40);
    Place(countdown_->sceneObject(), {0, 0.16f}, {1, 0.16f}, {}, {0, 70});
    countdown_->color = {1, 0.85f, 0.3f, 1};

    SceneObject* track = w.CreateObject("Progress", root);
    Place(track, {0.1f, 0.1f}, {0.9f, 0.1f}, {}, {0, 14});
    auto* trackImage = track->AddComponent<Image>();
    trackImage->color = {1, 1, 1, 0.15f};
    trackImage->raycastTarget = false;
    SceneObject* fill = w.CreateObject("Fill", track->transform());
    Place(fill, {0, 0}, {1, 1}, {}, {})->FillParent();
    bar_ = fill->AddComponent<Image>();
    bar_->color = {1, 0.85f, 0.3f, 1};
    bar_->fillMethod = FillMethod::Horizontal;
    bar_->fillAmount = 0;
    bar_->raycastTarget = false;

    Label(w.CreateObject("Tag", root), "Rewarded video", 30);
    // Label returns the Text, which is not kept here, so the object is looked up by name; the two
    // "Tag" strings must stay equal. The "X" below works the same way.
    Place(transform()->Find("Tag")->sceneObject(), {0, 1}, {1, 1}, {0, -70}, {0, 60});

    // A big, easy target in the top right corner.
    SceneObject* close = w.CreateObject("Close", root);
    Place(close, {1, 1}, {1, 1}, {-80, -80}, {120, 120});
    auto* closeImage = close->AddComponent<Image>();
    closeImage->color = {1, 1, 1, 0.2f};
    auto* button = close->AddComponent<Button>();
    button->targetGraphic = closeImage;
    button->onClick.AddListener([] { RewardedVideo::Get().Close(); });
    Label(w.CreateObject("X", close->transform()), "X", 56);
    Place(close->transform()->Find("X")->sceneObject(), {0, 0}, {1, 1}, {}, {})->FillParent();
    // Fills in texts, colours and positions before the overlay is first drawn. The clock still has
    // its default values here, so the countdown starts as "Reward in 5" until the fields are set
    // and Update runs again.
    Update();
}

int RewardedVideoOverlay::secondsLeft() const {
    // Rounds up, so 4.2 s left shows 5. The small slack stops float error from adding a second:
    // 1.00005 s left gives 1, not 2. Past the end the result stays 0.
    return std::max(0, static_cast<int>(std::ceil(duration - elapsed - 1e-4f)));
}

void RewardedVideoOverlay::Update() {
    float t = std::max(0.0f, elapsed);
    // With 1.25 s per picture, t = 3.0 gives turn 2 and within = (3.0 - 2.5) / 1.25 = 0.4.
    int turn = static_cast<int>(t / kPictureSeconds);
    float within = (t - turn * kPictureSeconds) / kPictureSeconds;  // 0..1 of this picture
    Image* panel = panel_.get();
    if (Image* card = card_.get(); card && panel) {
        size_t count = pictures_.empty() ? std::size(kCards) : pictures_.size();
        // Pictures and colours wrap round separately: with three pictures, turn 3 shows picture 0
        // again but on the fourth colour.
        size_t index = static_cast<size_t>(turn) % count;
        panel->color = kCards[static_cast<size_t>(turn) % std::size(kCards)];
        card->sprite = pictures_.empty() ? Sprite{} : pictures_[index];
        // Without pictures the image is made fully transparent, so that only the coloured card is
        // seen.
        card->color = pictures_.empty() ? Color{1, 1, 1, 0} : Color::white();
        card = panel;  // the card moves with its picture
        // Slides in from the right, settles with a gentle pulse, slides out to the left.
        float in = std::min(1.0f, within / 0.18f), out = std::max(0.0f, (within - 0.85f) / 0.15f);
        float ease = 1 - (1 - in) * (1 - in);
        // x runs from 700 at the start of a turn to 0, then to -700 at its end. At within = 0.09,
        // in is 0.5, ease 0.75 and x 175; at 0.925, out is 0.5 and x -175.
        float x = (1 - ease) * 700 - out * out * 700;
        // One and a half sine waves per turn, so the scale is back at 1 when the next picture
        // takes over and does not jump.
        float pulse = 1 + 0.05f * std::sin(within * 6.2832f * 1.5f);
        card->transform()->SetLocalScale({pulse, pulse, 1});
        if (auto* rt = card->GetComponent<UiRect>()) rt->anchoredPosition = {x, 0};
    }
    int left = secondsLeft();
    if (Text* c = countdown_.get())
        c->text = left > 0 ? Str("Reward in ", left) : std::string("Reward earned!");
    static const char* kLines[] = {"Pose your rider, strike first!", "New items in the store",
                                   "Win coins in every duel", "Burst them into shards!"};
    if (Text* c = caption_.get())
        c->text = left > 0 ? kLines[static_cast<size_t>(turn) % std::size(kLines)] : "";
    // A duration of 0 shows a full bar and avoids the division.
    if (Image* bar = bar_.get()) bar->fillAmount = duration > 0 ? std::min(1.0f, t / duration) : 1;
}

void RewardedVideoDriver::Update() {
    // Real time is not affected by Time::timeScale, so the video keeps running while game time is
    // stopped.
    RewardedVideo::Get().Tick(Time::realDelta);
}

}  // namespace rd
