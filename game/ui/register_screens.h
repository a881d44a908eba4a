#pragma once
namespace riderduel {

// Registers the screen manager and the screens with the component registry and wires their
// layout button methods. Once per run.
void RegisterScreenComponents();

}  // namespace riderduel
