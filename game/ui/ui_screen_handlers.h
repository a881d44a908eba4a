#pragma once
// Wires the button methods named in the screen layouts ("SetPlayButton", "UIChange", ...) to the
// screen components. Once per run.
namespace riderduel {

void RegisterScreenHandlers();

}  // namespace riderduel
