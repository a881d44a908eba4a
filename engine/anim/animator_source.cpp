/*
 * Turns an asset path into a checked controller and hands it to the Animator beside the component
 * when it wakes. Loading, the JSON check, parsing and validation run in that order, and each
 * loading failure leaves through one helper that logs the reason, copies it out if asked and
 * returns null.
 */
#include "engine/anim/animator_source.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/data/assets.h"
#include "engine/data/fields.h"

namespace rd {
namespace {

std::shared_ptr<const AnimatorController> Refuse(const std::string& why, std::string* error) {
    Log::Error(why);
    if (error) *error = why;
    return nullptr;
}

}  // namespace

std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view path,
                                                                 std::string* error) {
    std::string loadError;
    auto asset = Assets::Load(path, &loadError);
    if (!asset) return Refuse(Str("animator controller '", path, "': ", loadError), error);
    if (asset->kind() != Asset::Kind::Json)
        return Refuse(Str("animator controller '", path, "': not a JSON document"), error);
    std::string problem;
    // The lambda signals failure by returning null and leaving its reason in `problem`, captured
    // by reference; the null check after the call turns that into a refusal. Of several problems
    // in a controller, just the first is reported.
    auto controller = asset->Decoded<AnimatorController>([&]() {
        auto made = std::make_shared<AnimatorController>();
        ReadResult read = ReadJson(asset->json(), *made, asset->file());
        if (!read) {
            problem = Str("animator controller ", read.error);
            return std::shared_ptr<const AnimatorController>();
        }
        std::vector<std::string> problems = made->Problems();
        if (!problems.empty()) {
            problem = Str("animator controller '", path, "': ", problems.front());
            return std::shared_ptr<const AnimatorController>();
        }
        return std::shared_ptr<const AnimatorController>(std::move(made));
    });
    if (!controller) return Refuse(problem, error);
    return controller;
}

void AnimatorSource::OnWake() {
    Animator* animator = GetComponent<Animator>();
    if (!animator) {
        Log::Error(Str("AnimatorSource on '", sceneObject()->name, "': no Animator on the object"));
        return;
    }
    // On null the Animator keeps whatever controller it had; the loader has already logged the
    // reason.
    if (auto c = LoadAnimatorController(controller)) animator->SetController(std::move(c));
}

}  // namespace rd
