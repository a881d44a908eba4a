#include "engine/data/scene_document.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"

namespace rd {

SceneSource SceneDocument(std::string assetPath) {
    // One load at a time per source: `prepare` keeps its request here until `build` takes it.
    struct Loading {
        std::string path;
        std::shared_ptr<AssetRequest> request;
    };
    auto loading = std::make_shared<Loading>();
    loading->path = std::move(assetPath);

    SceneSource src;
    src.prepare = [loading]() -> float {
        if (!loading->request) loading->request = Assets::LoadAsync(loading->path);
        return loading->request->isDone() ? 1.0f : 0.0f;
    };
    src.build = [loading](World& world) -> bool {
        std::shared_ptr<AssetRequest> request = std::move(loading->request);
        std::shared_ptr<const Asset> asset;
        if (request && request->isDone()) {
            // A failed read was reported when it finished.
            if (!request->asset()) return false;
            asset = request->asset();
        } else {
            // A synchronous load, or one that replaced an asynchronous load still reading.
            asset = Assets::Load(loading->path);
        }
        if (!asset) return false;
        const Template* t = asset->AsTemplate();
        if (!t) return false;
        if (!t->isScene())
            Log::Warning(Str("Scene document '", loading->path,
                             "' holds one object, not {\"objects\": [...]}; built as it is"));
        t->Build(world);
        return true;
    };
    return src;
}

}  // namespace rd
