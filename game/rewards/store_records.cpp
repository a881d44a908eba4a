/*
 * Turns stored JSON text into the store's records and refuses text that is too large or breaks a
 * limit. The byte size is checked before parsing, the entry counts and name lengths after it. The
 * result is an empty string on success or a one-line reason, which UIStore puts in its error log.
 */
#include "game/rewards/store_records.h"

#include "engine/core/log.h"
#include "engine/data/fields.h"
#include "engine/data/fields_read.h"

namespace riderduel {

using rd::Str;

namespace {
bool NameTooLong(const std::string& s) {
    return s.size() > StoreLimits::kMaxNameBytes;
}
}  // namespace

// Checks the size and the JSON only. The numbers inside may still be out of range, so
// ResumePendingUnlock tests the category and clamps the price itself.
std::string ParsePendingUnlock(const std::string& text, PendingUnlock& out) {
    if (text.size() > kMaxPendingUnlockBytes)
        return Str("the record is ", text.size(), " bytes, more than ", kMaxPendingUnlockBytes);
    rd::ReadResult r = rd::ReadJsonText(text, out, "UIStorePendingUnlock");
    return r ? std::string() : r.error;
}

std::string ParseStoreDocument(const std::string& text, Stores& out) {
    if (text.size() > StoreLimits::kMaxDocumentBytes)
        return Str("the document is ", text.size(), " bytes, more than the ",
                   StoreLimits::kMaxDocumentBytes, " a store dataset may have");
    // Read into a local first: the limits below can still refuse a document that parsed, and `out`
    // must keep its old value then. It is moved over after the last check.
    Stores read;
    rd::ReadResult r = rd::ReadJsonText(text, read, "UIStoreItems");
    if (!r) return r.error;
    if (read.categories.size() > StoreLimits::kMaxCategories)
        return Str("\"categories\" has ", read.categories.size(), " entries, more than ",
                   StoreLimits::kMaxCategories);
    for (size_t c = 0; c < read.categories.size(); ++c) {
        const Category& category = read.categories[c];
        if (NameTooLong(category.CategoryName))
            return Str("categories[", c, "].CategoryName is longer than ",
                       StoreLimits::kMaxNameBytes, " bytes");
        if (category.items.size() > StoreLimits::kMaxItemsPerCategory)
            return Str("categories[", c, "].items has ", category.items.size(),
                       " entries, more than ", StoreLimits::kMaxItemsPerCategory);
        for (size_t i = 0; i < category.items.size(); ++i) {
            const Items& item = category.items[i];
            if (NameTooLong(item.ItemName) || NameTooLong(item.ItemInspectorName))
                return Str("categories[", c, "].items[", i, "] has a name longer than ",
                           StoreLimits::kMaxNameBytes, " bytes");
        }
    }
    out = std::move(read);
    return {};
}

}  // namespace riderduel
