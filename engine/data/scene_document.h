#pragma once
// Scenes made from documents: {"objects": [object, ...]} under the assets root (the object form
// is the template form, see template.h).
//
//   world.scenes().Register("Game", SceneDocument("Scenes/Game"));
//   world.scenes().LoadSceneInBackground("Game");   // the file is read in `prepare`, across frames
#include <string>

#include "engine/core/scene.h"

namespace rd {

// A scene source that builds the document at `assetPath`. Asynchronous loads read it off the
// frame loop during `prepare`; a synchronous load reads it in `build`. A missing or bad document
// makes the load fail with the reason logged (the old scene is gone; the new one is empty).
SceneSource SceneDocument(std::string assetPath);

}  // namespace rd
