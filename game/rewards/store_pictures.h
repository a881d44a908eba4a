#pragma once
// The store's item pictures by stable id. The catalogue "Sprites/Store/Catalogue" (written by the
// content tool) lists every picture as {"instanceID": id, "path": asset path}; the id is
// StorePictureId(path), so a stored dataset names the same picture in every run and on every
// machine. Unknown ids and unreadable pictures give the placeholder picture (logged once).
#include <string>
#include <string_view>

#include "engine/ui/sprite.h"

namespace riderduel {

// FNV-1a of the asset path, folded to a positive 31-bit number.
int StorePictureId(std::string_view assetPath);

// The picture the catalogue names for `instanceID`, or the placeholder.
rd::Sprite StorePicture(int instanceID);
// True when the catalogue names a picture for `instanceID`.
bool StorePictureKnown(int instanceID);
// A grey card with a darker question-mark block: what an unknown id shows.
rd::Sprite StorePlaceholderPicture();
// Forgets the cached catalogue and pictures (tests switch asset roots).
void ResetStorePictures();

inline constexpr const char* kStorePictureCatalogue = "Sprites/Store/Catalogue";

}  // namespace riderduel
