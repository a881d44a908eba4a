/*
 * Translates between layer names, indices and bit masks through one table shared by the process
 * and filled on first use. Lookups scan upwards, so the lowest index wins when two layers share a
 * name.
 */
#include "engine/core/layers.h"

#include <array>

namespace rd::LayerMask {
namespace {

std::array<std::string, kLayerCount>& names() {
    static std::array<std::string, kLayerCount> table = [] {
        std::array<std::string, kLayerCount> t;
        t[0] = "Default";
        t[1] = "TransparentFX";
        t[2] = "Ignore Raycast";
        t[4] = "Water";
        t[5] = "UI";
        return t;
    }();
    return table;
}

}  // namespace

int NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings; without this check an empty name would match one of them.
    if (name.empty()) return -1;
    auto& t = names();
    for (int i = 0; i < kLayerCount; ++i)
        if (t[i] == name) return i;
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return "";
    return names()[layer];
}

unsigned GetMask(std::initializer_list<std::string_view> list) {
    unsigned mask = 0;
    // An unknown name gives -1, which Bit turns into 0.
    for (auto n : list) mask |= Bit(NameToLayer(n));
    return mask;
}

bool SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) return false;
    names()[layer] = std::string(name);
    return true;
}

}  // namespace rd::LayerMask
