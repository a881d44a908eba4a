#pragma once
// Writing a caption of a layout that may lack it (a designer left the reference empty).
#include <string>

#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace riderduel {

inline void SetText(const rd::Ref<rd::Text>& text, const std::string& value) {
    if (rd::Text* t = text.get()) t->text = value;
}

}  // namespace riderduel
