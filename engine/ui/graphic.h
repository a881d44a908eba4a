#pragma once
// Something a canvas draws in its object's rectangle: the base of Image and Text. At most one
// graphic per object is drawn (the first). Graphics are drawn parents first, then children in
// child order, so later siblings lie on top; the pointer hits the topmost raycast target.
#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/math/vec.h"
#include "engine/ui/ui_mesh.h"

namespace rd {

class Graphic : public Component {
public:
    Color color = Color::white();
    // Whether the pointer hits this graphic (an invisible raycast target still blocks what lies
    // beneath it).
    bool raycastTarget = true;

    // Adds the triangles for `rect` (local space, canvas units, origin at the pivot), coloured by
    // color times `tint`.
    virtual void Populate(UiMesh& mesh, const Rect& rect, Color tint) = 0;

    // A transition colour a control multiplies in (pressed, disabled); white when none.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }

private:
    Color tint_ = Color::white();
};

inline Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace rd
