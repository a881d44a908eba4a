#pragma once
// Loading one item template (a weapon or a shield) by path for a rider: the rider's routine polls
// the request once a frame,
//   auto request = rd::Assets::LoadAsync(path);
//   while (!request->isDone()) co_await rd::NextFrame();
// (a loop rather than Until with a capturing lambda: g++ 12 mishandles a lambda temporary inside
// a co_await expression and releases its captures twice), then instantiates the template.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/data/assets.h"

namespace riderduel {

// "<folder>/<resourceName>", the path of an item template below the assets root.
std::string ItemPath(const std::string& folder, const std::string& resourceName);

// A new instance (without a parent, where the template places it) of a finished request's
// template, or null with an error naming the asset when nothing usable was loaded.
rd::SceneObject* CreateLoadedItem(rd::AssetRequest& request, const char* who);

// The child of `item` at `index` (an item's handle anchor), or null with an error naming the
// item and the index when the template has no such child.
rd::Transform* ItemAnchor(rd::SceneObject& item, int index, const std::string& path);

}  // namespace riderduel
