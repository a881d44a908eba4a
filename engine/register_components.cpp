/*
 * Ties each engine component class to the type name that documents write for it, one
 * `ComponentRegistry::Register` call per class. The registry is shared static state, so the
 * function returns nothing and needs no object. Call it before reading a document that uses these
 * types.
 */
#include "engine/register_components.h"

#include "engine/anim/animator.h"
#include "engine/anim/animator_source.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/data/component_registry.h"
#include "engine/ik/biped_ik.h"
#include "engine/ik/head_effector.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/resolution_scaler.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_rect.h"

namespace rd {

// A new component needs its header included above and a line here. The string is independent of
// the class name: renaming the class leaves existing documents readable, changing the string does
// not.
void RegisterEngineComponents() {
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<BipedIK>("BipedIK");
    ComponentRegistry::Register<HeadEffector>("HeadEffector");
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<AnimatorSource>("AnimatorSource");
    ComponentRegistry::Register<Canvas>("Canvas");
    // `CanvasGroup` has no header of its own in the list above; its declaration arrives through
    // one of those included.
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<ResolutionScaler>("ResolutionScaler");
    ComponentRegistry::Register<UiRect>("UiRect");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<GridLayout>("GridLayout");
    // The spelling differs from `UiRect`, and each string follows its class exactly.
    ComponentRegistry::Register<UIAnimation>("UIAnimation");
}

}  // namespace rd
