#pragma once
// The UI colour palette: one table of named colours every layout is drawn with, so the screens
// share one look. Rows are designer data on the screen manager's template.
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace riderduel {

enum class ColorPalette : int {
    DarkBlue = 0,
    Green = 1,
    Grey = 2,
    Pink = 3,
    White = 4,
    LightBlue = 5,
    Black = 6,
    Red = 7,
    GreyBlue = 8,
    Orange = 9,
    Yellow = 10,
    Blue = 11,
    GreyLight = 12,
    GreyLightEkstra = 13,
};

struct UIColorList {
    std::string Name;  // a label for the designers; not read
    ColorPalette SetColorPalette = ColorPalette::DarkBlue;
    rd::Color color;

    template <class V>
    void fields(V& v) {
        v("Name", Name);
        v("SetColorPalette", SetColorPalette);
        v("color", color);
    }
};

struct GUIController {
    std::vector<UIColorList> uIColorLists;

    template <class V>
    void fields(V& v) {
        v("uIColorLists", uIColorLists);
    }

    // The colour of the last row for `palette`; white when no row has it.
    rd::Color Get(ColorPalette palette) const {
        rd::Color found = rd::Color::white();
        for (const UIColorList& row : uIColorLists)
            if (row.SetColorPalette == palette) found = row.color;
        return found;
    }
};

}  // namespace riderduel
