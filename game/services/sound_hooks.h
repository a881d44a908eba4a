#pragma once
// Sound requests of the screens. The sound manager implements these; until it is part of the
// build, a weak default does nothing, so a screen change is silent but never fails.
namespace riderduel {

// The click of a screen or popup change. Returns at once.
void PlayUiClick();

}  // namespace riderduel
