#include "game/riders/item_loading.h"

#include "engine/data/template.h"

namespace riderduel {

std::string ItemPath(const std::string& folder, const std::string& resourceName) {
    return folder + "/" + resourceName;
}

rd::SceneObject* CreateLoadedItem(rd::AssetRequest& request, const char* who) {
    const std::shared_ptr<const rd::Asset>& asset = request.asset();
    const rd::Template* t = asset ? asset->AsTemplate() : nullptr;
    if (!t) {
        // The asset module has logged why; this names the rider and the slot's path.
        rd::Log::Warning(
            rd::Str(who, ": no item template at '", request.path(), "'; the slot stays empty"));
        return nullptr;
    }
    return rd::CreateInstance(*t);
}

rd::Transform* ItemAnchor(rd::SceneObject& item, int index, const std::string& path) {
    rd::Transform* anchor = item.transform()->GetChild(index);
    if (!anchor)
        rd::Log::Error(rd::Str("item template '", path, "' has no child at index ", index,
                               " (the handle anchor); it has ", item.transform()->childCount()));
    return anchor;
}

}  // namespace riderduel
