/*
 * Binds the engine's component classes to the names documents use, and supplies animators with
 * controllers read from documents. When an AnimatorSource wakes, it asks LoadAnimatorController
 * for its path. That function answers from a cache shared by the whole run or else loads, parses
 * and checks the document. Only a controller that passes every step enters the cache, and each
 * failure is logged on the way out.
 */
#include "engine/data/engine_components.h"

#include <map>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/assets.h"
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
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animation.h"

namespace rd {

void RegisterEngineComponents() {
    // These strings are what documents hold in "type", so changing one makes documents that use
    // the old name miss in ComponentRegistry::Find. The order of the calls does not matter, since
    // each adds its own name and type.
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
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
    ComponentRegistry::Register<UIAnimation>("UIAnimation");
}

namespace {
// Parsed controllers by asset path; they stay for the run (a handful of small documents).
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& ControllerCache() {
    // The transparent std::less<> lets find take a string_view without building a std::string
    // first.
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    return cache;
}

// Shared failure exit: logs the reason, copies it out if the caller passed a string, and yields
// the null that LoadAnimatorController returns.
std::shared_ptr<const AnimatorController> Refuse(const std::string& why, std::string* error) {
    Log::Error(why);
    if (error) *error = why;
    return nullptr;
}
}  // namespace

std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view path,
                                                                 std::string* error) {
    auto& cache = ControllerCache();
    // A hit returns before any loading and leaves `error` untouched. Refused documents are not
    // stored, so asking for one again repeats the load and logs again.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string loadError;
    auto asset = Assets::Load(path, &loadError);
    if (!asset) return Refuse(Str("animator controller '", path, "': ", loadError), error);
    if (asset->kind() != Asset::Kind::Json)
        return Refuse(Str("animator controller '", path, "': not a JSON document"), error);
    auto controller = std::make_shared<AnimatorController>();
    ReadResult read = ReadJson(asset->json(), *controller, asset->file());
    if (!read) return Refuse(Str("animator controller ", read.error), error);
    // A document can parse well and still describe an unusable controller, so this runs after
    // reading and before caching. Only the first problem is reported.
    std::vector<std::string> problems = controller->Problems();
    if (!problems.empty())
        return Refuse(Str("animator controller '", path, "': ", problems.front()), error);
    // Every animator naming this path gets the same object, so it becomes const before it is
    // cached and handed out.
    std::shared_ptr<const AnimatorController> shared = controller;
    cache.emplace(std::string(path), shared);
    return shared;
}

void AnimatorSource::Awake() {
    // The Animator must already be on the object when this wakes; one added later is not picked up
    // here.
    Animator* animator = GetComponent<Animator>();
    if (!animator) {
        Log::Error(Str("AnimatorSource on '", gameObject()->name, "': no Animator on the object"));
        return;
    }
    // On null the animator is left as it was, and the loader has already logged why.
    if (auto c = LoadAnimatorController(controller)) animator->SetController(std::move(c));
}

}  // namespace rd
