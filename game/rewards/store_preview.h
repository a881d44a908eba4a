#pragma once
// The store's preview of the player's rider: while the store screen is shown, the main camera
// leaves the match flow's follow and orbits the rider standing on the track (CameraRotate: drag,
// wheel, idle turn), framed above the store's panel. When the screen goes away the camera gets
// its pose back and the match flow follows again. Only presses that begin over the rider turn
// it: a tap on a tab, an item or a button does not.
#include "engine/core/engine.h"

namespace riderduel {

class CameraRotate;

class StorePreview : public rd::Component {
public:
    float Distance = 7.0f;      // world units from the rider's chest
    float TargetHeight = 1.3f;  // above the rider's origin, world units
    float FrameLift = 2.0f;  // world units the camera sits lower: the rider shows above the panel
    float StartYaw = 325;    // degrees; the rider faces +x on the track
    float StartPitch = 8;    // degrees
    // The band of the screen (fractions of its height, from the bottom) where a press turns the
    // rider; presses elsewhere belong to the store's controls.
    float DragAreaBottom = 0.6f;
    float DragAreaTop = 0.89f;

    template <class V>
    void fields(V& v) {
        v("Distance", Distance);
        v("TargetHeight", TargetHeight);
        v("FrameLift", FrameLift);
        v("StartYaw", StartYaw);
        v("StartPitch", StartPitch);
        v("DragAreaBottom", DragAreaBottom);
        v("DragAreaTop", DragAreaTop);
    }

    void OnEnabled() override;
    void OnDisabled() override;
    void Update() override;

    CameraRotate* orbit() const { return orbit_.get(); }

    static constexpr const char* kTargetName = "Store Preview Target";

private:
    rd::Ref<CameraRotate> orbit_;
    rd::Ref<rd::SceneObject> target_;
    rd::Ref<rd::Component> follow_;
    rd::Vec3 savedPosition_{};
    rd::Quat savedRotation_ = rd::Quat::identity();
    bool pressOutside_ = false;
};

}  // namespace riderduel
