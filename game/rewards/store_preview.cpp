#include "game/rewards/store_preview.h"

#include "engine/camera/camera.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "game/match/game_manager.h"
#include "game/rewards/camera_rotate.h"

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
    orbit->SetEnabled(true);
    if (orbit->isActiveAndEnabled()) orbit->Init();
    orbit_ = orbit;
}

void StorePreview::Update() {
    CameraRotate* orbit = orbit_.get();
    if (!orbit) return;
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
