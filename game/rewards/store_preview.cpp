#include "game/rewards/store_preview.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/ui_rect.h"
#include "game/match/camera_rotate.h"
#include "game/match/game_manager.h"
#include "game/rewards/ui_store.h"

namespace riderduel {

using namespace rd;

void StorePreview::OnEnabled() {
    GameManager* gm = GameManager::Instance;
    SceneObject* rider = gm ? gm->myCharacter.get() : nullptr;
    Camera* camera = Camera::main();
    if (!rider || !camera || orbit_.get()) return;
    Transform* cam = camera->transform();
    savedPosition_ = cam->position();
    savedRotation_ = cam->rotation();
    follow_ = gm;
    gm->SetEnabled(false);

    // The target and the orbit stay in the scene, unused, between visits (the orbit switched
    // off): nothing needs destroying when the screen goes away, also not while the whole world
    // is torn down. The target cannot hang under the screen: a canvas moves with the layout.
    SceneObject* target = target_.get();
    if (!target) target = world().Find(kTargetName);
    if (!target) target = world().CreateObject(kTargetName);
    target_ = target;
    target->transform()->SetPosition(rider->transform()->position() + Vec3{0, TargetHeight, 0});
    Quat start = Quat::Euler(StartPitch, StartYaw, 0);
    cam->SetRotation(start);
    cam->SetPosition(target->transform()->position() - start * Vec3::forward() * Distance);
    CameraRotate* orbit = camera->sceneObject()->GetComponent<CameraRotate>();
    if (!orbit) orbit = camera->sceneObject()->AddComponent<CameraRotate>();
    orbit->targetObject = target->transform();
    orbit->averageDistance = Distance;
    orbit->minDistance = 3.5f;
    orbit->maxDistance = 12;
    orbit->yMinLimit = -5;
    orbit->yMaxLimit = 60;
    orbit->targetOffset = Vec3{0, FrameLift, 0};
    orbit->keepBetweenZ = KeepBetweenZ;
    orbit->SetEnabled(true);
    if (orbit->isActiveAndEnabled()) orbit->Init();
    orbit_ = orbit;
    framed_.clear();
    Frame(true);
}

void StorePreview::Frame(bool force) {
    CameraRotate* orbit = orbit_.get();
    GameManager* gm = GameManager::Instance;
    SceneObject* rider = gm ? gm->myCharacter.get() : nullptr;
    SceneObject* target = target_.get();
    Camera* camera = Camera::main();
    if (!orbit || !rider || !target || !camera || PanelName.empty() || HeaderName.empty()) return;
    Transform* panel = transform()->Find(PanelName);
    Transform* header = transform()->Find(HeaderName);
    UiRect* panelRect = panel ? panel->sceneObject()->GetComponent<UiRect>() : nullptr;
    UiRect* headerRect = header ? header->sceneObject()->GetComponent<UiRect>() : nullptr;
    const float h = static_cast<float>(Screen::height);
    if (!panelRect || !headerRect || h <= 0) return;
    const Rect p = panelRect->worldRect(), top = headerRect->worldRect();
    const float bottom = (p.y + p.height) / h, upper = top.y / h;
    if (upper - bottom < 0.05f) return;  // not laid out yet, or no room
    DragAreaBottom = bottom;
    DragAreaTop = upper;
    std::string category;
    if (auto* store = GetComponent<UIStore>())
        if (const Category* c = store->shownCategory()) category = c->CategoryName;
    const bool moved =
        std::fabs(bottom - framedBottom_) > 1e-3f || std::fabs(upper - framedTop_) > 1e-3f;
    if (!force && framedBottom_ >= 0 && category == framed_ && !moved) return;
    const bool first = framedBottom_ < 0;
    PreviewFraming framing{category, TargetHeight, 2.6f};
    for (const PreviewFraming& f : Framings)
        if (f.CategoryName == category) framing = f;
    // The extent fills `Fill` of the band; the camera sits below the orbit's sphere by the
    // lift that puts the framed point on the band's middle instead of the screen's.
    const float tanHalf = std::tan(camera->fieldOfView * 0.5f * kDegToRad);
    const float band = upper - bottom;
    const float distance =
        Clamp(framing.Extent / (Fill * band * 2 * tanHalf), orbit->minDistance, orbit->maxDistance);
    const float lift = ((bottom + upper) * 0.5f - 0.5f) * 2 * tanHalf * distance;
    target->transform()->SetPosition(rider->transform()->position() + Vec3{0, framing.Height, 0});
    orbit->targetOffset = Vec3{0, lift, 0};
    orbit->desiredDistance = distance;
    if (force || first) orbit->currentDistance = distance;
    orbit->averageDistance = distance;
    framed_ = category;
    framedBottom_ = bottom;
    framedTop_ = upper;
}

void StorePreview::Update() {
    CameraRotate* orbit = orbit_.get();
    if (!orbit) return;
    Frame(false);
    if (Input::GetMouseButtonDown(0)) {
        float y = Input::mousePosition().y / static_cast<float>(Screen::height);
        pressOutside_ = y < DragAreaBottom || y > DragAreaTop;
    }
    bool hold = pressOutside_ && Input::GetMouseButton(0);
    if (orbit->enabled() == hold) {
        // Enabling starts the orbit again from the camera as it stands: keep the zoom too.
        if (!hold) orbit->averageDistance = orbit->desiredDistance;
        orbit->SetEnabled(!hold);
    }
    if (!Input::GetMouseButton(0)) pressOutside_ = false;
}

void StorePreview::OnDisabled() {
    if (CameraRotate* orbit = orbit_.get()) {
        orbit->SetEnabled(false);
        orbit->transform()->SetPositionAndRotation(savedPosition_, savedRotation_);
    }
    orbit_ = nullptr;
    if (Component* follow = follow_.get()) follow->SetEnabled(true);
    follow_ = nullptr;
}

}  // namespace riderduel
