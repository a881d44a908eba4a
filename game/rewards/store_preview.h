#pragma once
// The store's preview of the player's rider: while the store screen is shown, the main camera
// leaves the match flow's follow and orbits the rider standing on the track (CameraRotate: drag,
// wheel, idle turn), framed above the store's panel. When the screen goes away the camera gets
// its pose back and the match flow follows again. Only presses that begin over the rider turn
// it: a tap on a tab, an item or a button does not. The open tab's item (the colours, the
// coat, the plume) is framed in the gap between the store's header and its panel.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace riderduel {

class CameraRotate;

// How the preview frames the item of one category: the height on the rider it looks at and
// the height of what must show around it (world units).
struct PreviewFraming {
    std::string CategoryName;
    float Height = 1.3f;
    float Extent = 2.6f;
    template <class V>
    void fields(V& v) {
        v("CategoryName", CategoryName);
        v("Height", Height);
        v("Extent", Extent);
    }
};

class StorePreview : public rd::Component {
public:
    float Distance = 7.0f;      // world units from the rider's chest
    float TargetHeight = 1.3f;  // above the rider's origin, world units
    float FrameLift = 2.0f;  // world units the camera sits lower: the rider shows above the panel
    float StartYaw = 325;    // degrees; the rider faces +x on the track
    float StartPitch = 8;    // degrees
    // The band of the screen (fractions of its height, from the bottom) where a press turns the
    // rider; presses elsewhere belong to the store's controls. With `PanelName` and `HeaderName`
    // naming children of the screen, the band is the gap between them, measured every frame (it
    // follows the screen's shape and safe area), and the framing fits the open tab's item into
    // it: `Framings` by category name (a category without one frames the whole rider).
    float DragAreaBottom = 0.6f;
    float DragAreaTop = 0.89f;
    std::string PanelName;
    std::string HeaderName;
    std::vector<PreviewFraming> Framings;
    // Share of the band the framed extent fills.
    float Fill = 0.8f;
    // The camera stays between these world z (see CameraRotate::keepBetweenZ).
    rd::Vec2 KeepBetweenZ{0, 0};

    template <class V>
    void fields(V& v) {
        v("Distance", Distance);
        v("TargetHeight", TargetHeight);
        v("FrameLift", FrameLift);
        v("StartYaw", StartYaw);
        v("StartPitch", StartPitch);
        v("DragAreaBottom", DragAreaBottom);
        v("DragAreaTop", DragAreaTop);
        v("PanelName", PanelName);
        v("HeaderName", HeaderName);
        v("Framings", Framings);
        v("Fill", Fill);
        v("KeepBetweenZ", KeepBetweenZ);
    }

    void OnEnabled() override;
    void OnDisabled() override;
    void Update() override;

    CameraRotate* orbit() const { return orbit_.get(); }
    // The framing in force: the category it was made for ("" before the first).
    const std::string& framedCategory() const { return framed_; }

    static constexpr const char* kTargetName = "Store Preview Target";

private:
    // Measures the band and, when the open tab or the band changed, frames anew.
    void Frame(bool force);
    rd::Ref<CameraRotate> orbit_;
    rd::Ref<rd::SceneObject> target_;
    rd::Ref<rd::Component> follow_;
    rd::Vec3 savedPosition_{};
    rd::Quat savedRotation_ = rd::Quat::identity();
    bool pressOutside_ = false;
    std::string framed_;
    float framedBottom_ = -1, framedTop_ = -1;
};

}  // namespace riderduel
