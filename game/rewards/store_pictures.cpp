/*
 * Turns a stored picture id into a sprite by way of a catalogue asset, which is read once into a
 * map from id to asset path. Everything found is kept in one shared cache, where a failed id is
 * stored with the placeholder as its result. Lookups read the catalogue on demand, so callers need
 * no set-up call.
 */
#include "game/rewards/store_pictures.h"

#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/data/assets.h"

namespace riderduel {

using namespace rd;

namespace {
struct Cache {
    bool catalogueRead = false;
    std::map<int, std::string> paths;
    std::map<int, Sprite> pictures;
    std::set<int> reported;
    Sprite placeholder;
};
Cache& cache() {
    static Cache c;
    return c;
}

void ReadCatalogue() {
    Cache& c = cache();
    if (c.catalogueRead) return;
    // Set before the load, so a missing or malformed catalogue is logged once and not read again
    // until ResetStorePictures.
    c.catalogueRead = true;
    std::string error;
    auto asset = Assets::Load(kStorePictureCatalogue, &error);
    if (!asset) {
        Log::Error(Str("store pictures: ", error, "; every item shows the placeholder"));
        return;
    }
    const Json* list = asset->json().Find("pictures");
    if (!list || !list->isArray()) {
        Log::Error(Str(kStorePictureCatalogue,
                       ": no \"pictures\" array; every item shows the "
                       "placeholder"));
        return;
    }
    for (const Json& entry : list->items()) {
        const Json* id = entry.Find("instanceID");
        const Json* path = entry.Find("path");
        // Incomplete entries are skipped without a message; when an id occurs twice, the later
        // path replaces the earlier.
        if (!id || !id->isNumber() || !path || !path->isString()) continue;
        c.paths[static_cast<int>(id->asNumber())] = path->asString();
    }
}
}  // namespace

int StorePictureId(std::string_view assetPath) {
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps the id equal on platforms where char is signed. The product
    // wraps modulo 2^32.
    for (unsigned char ch : assetPath) {
        h ^= ch;
        h *= 16777619u;
    }
    // Clearing the top bit keeps the id non-negative: an empty path gives 2166136261 - 2147483648
    // = 18652613.
    return static_cast<int>(h & 0x7fffffffu);
}

bool StorePictureKnown(int instanceID) {
    ReadCatalogue();
    return cache().paths.count(instanceID) != 0;
}

Sprite StorePlaceholderPicture() {
    Cache& c = cache();
    if (c.placeholder) return c.placeholder;
    constexpr int kSize = 32;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The mark is 8 pixels wide, 12 rows and then 5 rows tall, with a 4-row gap between.
            bool mark = x >= 12 && x < 20 && ((y >= 6 && y < 18) || (y >= 22 && y < 27));
            uint8_t v = mark ? 90 : 170;
            uint8_t* p = &rgba[(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    c.placeholder = Sprite::FromPixels(kSize, kSize, std::move(rgba), "store placeholder");
    return c.placeholder;
}

Sprite StorePicture(int instanceID) {
    ReadCatalogue();
    Cache& c = cache();
    auto cached = c.pictures.find(instanceID);
    if (cached != c.pictures.end()) return cached->second;
    auto path = c.paths.find(instanceID);
    Sprite sprite;
    std::string error;
    if (path == c.paths.end()) {
        error = Str("no picture has the id ", instanceID, " in ", kStorePictureCatalogue);
    } else if (auto asset = Assets::Load(path->second, &error)) {
        sprite = Sprite::FromImageBytes(asset->bytes().data(), asset->bytes().size(), path->second,
                                        error);
    }
    if (!sprite) {
        if (c.reported.insert(instanceID).second)
            Log::Warning(Str("store picture: ", error, "; the placeholder is shown"));
        sprite = StorePlaceholderPicture();
    }
    // The placeholder is cached too, so an unreadable picture is not loaded again on every call.
    c.pictures[instanceID] = sprite;
    return sprite;
}

void ResetStorePictures() {
    // This also clears catalogueRead, so the next lookup reads the catalogue anew.
    cache() = Cache{};
}

}  // namespace riderduel
