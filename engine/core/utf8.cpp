/*
 * Validates, decodes and encodes UTF-8. Utf8SequenceLength alone judges what is well formed;
 * DecodeUtf8 uses its length to assemble a code point, or on 0 writes U+FFFD and skips ahead.
 * EncodeUtf8 goes the other way and replaces what UTF-8 cannot carry, so its output passes that
 * same check.
 */
#include "engine/core/utf8.h"

namespace rd {

namespace {
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

size_t Utf8SequenceLength(std::string_view s, size_t pos) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    // `pos` must lie inside the text; the first byte is read without a check.
    const unsigned char c = at(0);
    if (c < 0x80) return 1;
    size_t n;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Comes before the other bytes are read, so a sequence cut off by the end of the text is never
    // read past it.
    if (pos + n > s.size()) return 0;
    if (at(1) < lo || at(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (!IsContinuation(at(i))) return 0;
    return n;
}

std::u32string DecodeUtf8(std::string_view s) {
    constexpr char32_t kBad = 0xFFFD;
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (size_t n = Utf8SequenceLength(s, i)) {
            // The mask drops the length bits of the lead byte: 0x0F for three bytes. E2 82 AC thus
            // gives 2, then 0x82, then 0x20AC.
            char32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
            for (size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            out.push_back(cp);
            i += n;
            continue;
        }
        // One sign for the lead byte and the continuation bytes its pattern claims (a stray
        // continuation byte or an impossible lead: the byte alone).
        const size_t claimed = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 0;
        // E2 82 followed by 'A' yields one U+FFFD for two bytes, and 'A' is then decoded normally.
        // At least one byte is consumed, so the loop always advances.
        size_t j = 1;
        while (j <= claimed && i + j < s.size() &&
               IsContinuation(static_cast<unsigned char>(s[i + j])))
            ++j;
        out.push_back(kBad);
        i += j;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace rd
