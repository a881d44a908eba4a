#pragma once
// Makes every component of the game known to templates under its class name, then the riders'
// components and the engine's. Call once, before any template is parsed.
namespace riderduel {

void RegisterGameComponents();

}  // namespace riderduel
