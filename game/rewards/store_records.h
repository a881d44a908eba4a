#pragma once
// The item store's dataset: categories of items, each owned (`isBuyed`) or locked, one selected
// per category. Stored as one compact JSON document under "UIStoreItems", members in
// declaration order, e.g.
//   {"categories":[{"CategoryName":"Colours","items":[{"ItemInspectorName":"Royal blue",
//    "ItemName":"Colours_Royal","isSelected":true,"isBuyed":true,"Price":0,
//    "ItemSprite":{"instanceID":1183930581}}]}]}
#include <string>
#include <vector>

namespace riderduel {

// A picture of the store, written as an object with one integer: the picture's id in the store's
// picture catalogue (a stable hash of its asset path, see StorePictures), so the same number
// names the same picture in every run. An id the catalogue does not know shows a placeholder.
struct ItemSpriteRef {
    int instanceID = 0;

    template <class V>
    void fields(V& v) {
        v("instanceID", instanceID);
    }
};

struct Items {
    std::string ItemInspectorName;
    std::string ItemName;
    bool isSelected = false;
    bool isBuyed = false;
    int Price = 0;
    ItemSpriteRef ItemSprite;

    template <class V>
    void fields(V& v) {
        v("ItemInspectorName", ItemInspectorName);
        v("ItemName", ItemName);
        v("isSelected", isSelected);
        v("isBuyed", isBuyed);
        v("Price", Price);
        v("ItemSprite", ItemSprite);
    }
};

struct Category {
    std::string CategoryName;
    std::vector<Items> items;

    template <class V>
    void fields(V& v) {
        v("CategoryName", CategoryName);
        v("items", items);
    }
};

struct Stores {
    std::vector<Category> categories;

    template <class V>
    void fields(V& v) {
        v("categories", categories);
    }
};

// Limits a stored document must keep to be used; past them it is refused as damaged.
struct StoreLimits {
    static constexpr size_t kMaxDocumentBytes = 1 << 20;  // 1 MiB of JSON text
    static constexpr size_t kMaxCategories = 32;
    static constexpr size_t kMaxItemsPerCategory = 256;
    static constexpr size_t kMaxNameBytes = 256;  // each string member
};

// What was charged before a roulette, stored under "UIStorePendingUnlock" so a roulette cut short
// is completed on the next visit. Completing it is idempotent on the stored dataset: the item is
// stored first and the record cleared after, and a record whose category already owns more
// items than `ownedBefore` was completed by a run that ended between the two writes.
struct PendingUnlock {
    int category = 0;
    int price = 0;
    int moneyBefore = 0;   // the stored coins before the charge
    int ownedBefore = -1;  // owned items of the category before the charge (-1: not recorded)
    template <class V>
    void fields(V& v) {
        v("category", category);
        v("price", price);
        v("moneyBefore", moneyBefore);
        v("ownedBefore", ownedBefore);
    }
};

// Past this a stored pending record is damage, not a record the game wrote (~80 bytes).
constexpr size_t kMaxPendingUnlockBytes = 4096;

// Reads a stored pending record: "" and `out` filled, or a one-line reason and `out` unchanged.
std::string ParsePendingUnlock(const std::string& text, PendingUnlock& out);

// Reads a stored document. Returns "" and fills `out` when the text is a dataset within the
// limits; otherwise a one-line reason naming the member and place, and `out` is unchanged.
std::string ParseStoreDocument(const std::string& text, Stores& out);

}  // namespace riderduel
