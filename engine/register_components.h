#pragma once
// The engine's own components under the type names documents use:
//
//   {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.2, 0.2, 1.4]}}
//
// This is the one place that knows every engine module; nothing inside the engine includes it.
namespace rd {

// Registers every engine component a document may hold. Calling it again is harmless.
void RegisterEngineComponents();

}  // namespace rd
