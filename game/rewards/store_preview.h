#pragma once
// The store's preview of the player's rider: while the store screen is shown, the main camera
// leaves the match flow's follow and orbits the rider standing on the track (CameraRotate: drag,
// wheel, idle turn), framed above the store's panel. When the screen goes away the camera gets
// its pose back and the match flow follows again.
#include "engine/core/engine.h"

namespace riderduel {

class CameraRotate;

class StorePreview : public rd::Component {
public:
    float Distance = 4.2f;      // world units from the rider's chest
    float TargetHeight = 1.5f;  // above the rider's origin, world units
    float FrameDrop = -0.9f;  // world units the view is lowered so the rider shows above the panel
    float StartYaw = 215;     // degrees; the rider faces +x on the track
    float StartPitch = 12;    // degrees

    template <class V>
    void fields(V& v) {
        v("Distance", Distance);
        v("TargetHeight", TargetHeight);
        v("FrameDrop", FrameDrop);
        v("StartYaw", StartYaw);
        v("StartPitch", StartPitch);
    }

    void OnEnable() override;
    void OnDisable() override;

    CameraRotate* orbit() const { return orbit_.get(); }

private:
    rd::Ref<CameraRotate> orbit_;
    rd::Ref<rd::GameObject> target_;
    rd::Ref<rd::Component> follow_;
    rd::Vec3 savedPosition_{};
    rd::Quat savedRotation_ = rd::Quat::identity();
};

}  // namespace riderduel
