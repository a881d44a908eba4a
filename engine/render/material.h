#pragma once
// What a renderer paints with: a colour (multiplied with the mesh's vertex colours).
#include <string>

#include "engine/math/vec.h"

namespace rd {

struct Material {
    std::string name;
    Color color = Color::white();

    bool operator==(const Material&) const = default;
    template <class V>
    void fields(V& v) {
        v("name", name);
        v("color", color);
    }
};

}  // namespace rd
