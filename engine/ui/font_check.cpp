/*
 * Checks a TrueType file's structure before the rasteriser follows its offsets, and returns an
 * empty string or a phrase for the first problem found. The table directory comes first, then the
 * header fields whose counts size the later checks, then the outlines, the nesting of composite
 * glyphs and the character map. Outline checks also record how far each glyph's points reach,
 * which the composite walk uses to bound scaled and shifted parts. The order matters, as each
 * stage relies on lengths and counts the earlier ones have established.
 */
#include "engine/ui/font_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"

namespace rd {
namespace {

// Big-endian reads the caller has bounds-checked.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
int16_t I16(const uint8_t* p) {
    // The cast reinterprets the 16 bits as two's complement: 0xFFFE becomes -2.
    return static_cast<int16_t>(U16(p));
}
uint32_t U32(const uint8_t* p) {
    // The top byte is widened to unsigned first, because as an int a value of 0x80 or more would
    // be shifted into the sign bit.
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

struct Table {
    uint32_t offset = 0, length = 0;
    bool found = false;
};

// Within the table: `length` bytes at `at`.
bool Fits(const Table& t, uint64_t at, uint64_t length) {
    // Subtracts rather than adding `at` and `length`, so large values cannot wrap. In a 100-byte
    // table, 20 bytes at 90 fail because 20 > 10; the first test keeps the difference from going
    // below zero.
    return at <= t.length && length <= t.length - at;
}

// One simple glyph (contours, instructions, flags, coordinates) lies within its `length` bytes,
// and no contour is a lone off-curve point (the rasteriser looks at the point after it).
bool SimpleGlyphFits(const uint8_t* g, uint32_t length, int contours, float* extentX,
                     float* extentY) {
    // Ten header bytes, then two per contour for its last point's index. `pos` ends on the
    // instruction length, so two contours put it at 14 and need at least 16 bytes.
    uint64_t pos = 10 + 2ull * static_cast<uint64_t>(contours);
    if (pos + 2 > length) return false;
    int last = -1;
    for (int c = 0; c < contours; ++c) {
        int end = U16(g + 10 + 2 * c);
        if (end < last) return false;  // contour ends only grow
        last = end;
    }
    const int points = last + 1;
    pos += 2 + U16(g + pos);  // the instructions
    std::vector<uint8_t> flags;
    flags.reserve(static_cast<size_t>(points));
    uint64_t xBytes = 0, yBytes = 0;
    // Flags are run-length coded: a byte with bit 8 set is followed by a count of further points
    // sharing it, so a count of 4 covers five points. Each pass advances by at least one point.
    for (int p = 0; p < points;) {
        if (pos >= length) return false;
        uint8_t flag = g[pos++];
        int repeat = 1;
        if (flag & 8) {
            if (pos >= length) return false;
            repeat += g[pos++];
        }
        repeat = std::min(repeat, points - p);  // the rasteriser reads no flag past the last point
        // The short bit means a one-byte step. Without it, the second bit means the coordinate is
        // unchanged and takes no bytes, and otherwise the step takes two. Five points with flag 0
        // thus need 10 bytes per axis.
        const int xSize = (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
        const int ySize = (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
        xBytes += static_cast<uint64_t>(xSize) * repeat;
        yBytes += static_cast<uint64_t>(ySize) * repeat;
        flags.insert(flags.end(), static_cast<size_t>(repeat), flag);
        p += repeat;
    }
    int start = 0;
    for (int c = 0; c < contours; ++c) {
        const int end = U16(g + 10 + 2 * c);
        // The flag is read only when `start` equals a real end point, which keeps the index inside
        // `flags`. Bit 1 marks a point on the curve.
        if (end == start && !(flags[static_cast<size_t>(start)] & 1)) return false;
        start = end + 1;
    }
    // Must precede the coordinate reads below. With no contours the flag loop does not run, so
    // this also catches an instruction length that passes the end.
    if (pos + xBytes + yBytes > length) return false;
    // The points as the rasteriser reads them (each kept as a 16-bit number), for the extent
    // composite glyphs scale and move.
    const uint8_t* at = g + pos;
    // All x steps are stored before the y steps, so `at` carries on from one axis to the next
    // without a reset.
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
        int value = 0, widest = 0;
        for (uint8_t flag : flags) {
            if (flag & shortBit) {
                // For a one-byte step the second bit is the sign: set adds the byte, clear
                // subtracts it.
                value += (flag & sameBit) ? *at : -*at;
                ++at;
            } else if (!(flag & sameBit)) {
                value += I16(at);
                at += 2;
            }
            // Wraps as 16-bit storage does: 32000 plus a step of 1000 becomes -32536, and that
            // value counts towards the extent.
            value = static_cast<int16_t>(value);
            widest = std::max(widest, std::abs(value));
        }
        *(axis ? extentY : extentX) = static_cast<float>(widest);
    }
    return true;
}

}  // namespace

// An empty result means the file was accepted. `facts` may be null and is written only on
// acceptance.
std::string CheckFontFile(const uint8_t* data, size_t size, FontFacts* facts) {
    if (size < 12) return "shorter than a font's table directory";
    const uint32_t version = U32(data);
    if (version == 0x4F54544F)  // 'OTTO'
        return "holds CFF outlines; only TrueType outlines are read";
    if (version != 0x00010000 && version != 0x74727565)  // 1.0 or 'true'
        return "not a TrueType font (no TrueType table directory at its start)";
    const int numTables = U16(data + 4);
    if (12ull + 16ull * numTables > size) return "its table directory runs past the end";

    // A tag's position here is its index in `tables`, and the references below bind by the same
    // positions, so the two must change together.
    const char* const kNeeded[] = {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"};
    Table tables[7];
    for (int i = 0; i < numTables; ++i) {
        const uint8_t* record = data + 12 + 16 * i;
        const uint32_t offset = U32(record + 8), length = U32(record + 12);
        // Applies to tables the reader does not need as well. One operand is widened first because
        // the sum of two 32-bit values can wrap.
        if (uint64_t{offset} + length > size)
            return Str("table '", std::string(reinterpret_cast<const char*>(record), 4),
                       "' runs past the end of the file");
        for (int n = 0; n < 7; ++n)
            if (std::equal(record, record + 4, kNeeded[n])) tables[n] = {offset, length, true};
    }
    for (int n = 0; n < 7; ++n)
        if (!tables[n].found) return Str("has no '", kNeeded[n], "' table");
    const Table &cmap = tables[0], &head = tables[1], &hhea = tables[2], &hmtx = tables[3],
                &loca = tables[4], &glyf = tables[5], &maxp = tables[6];

    if (!Fits(head, 0, 54)) return "its 'head' table is too short";
    const int unitsPerEm = U16(data + head.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384)
        return Str("its units per em (", unitsPerEm, ") lie outside 16..16384");
    const int locaFormat = I16(data + head.offset + 50);
    if (locaFormat != 0 && locaFormat != 1) return "its 'head' names no glyph location format";
    if (!Fits(maxp, 0, 6)) return "its 'maxp' table is too short";
    const int numGlyphs = U16(data + maxp.offset + 4);
    if (numGlyphs < 1) return "has no glyphs";
    if (!Fits(hhea, 0, 36)) return "its 'hhea' table is too short";
    // Text is scaled by the line's height in font units: it must be a height (16 and more).
    const int lineUnits = I16(data + hhea.offset + 4) - I16(data + hhea.offset + 6);
    if (lineUnits < 16) return Str("its line height (", lineUnits, " units) is not a height");
    const int longMetrics = U16(data + hhea.offset + 34);
    // Besides rejecting a bad count, this keeps `numGlyphs - longMetrics` below from going
    // negative.
    if (longMetrics < 1 || longMetrics > numGlyphs)
        return "its 'hhea' metric count does not match its glyphs";
    // The first `longMetrics` glyphs store an advance and a bearing, the others only a bearing.
    // 100 glyphs with 90 long metrics need 360 + 20 = 380 bytes.
    if (!Fits(hmtx, 0, 4ull * longMetrics + 2ull * (numGlyphs - longMetrics)))
        return "its 'hmtx' table is too short for its glyphs";

    // Glyph locations: in order and within 'glyf'; every outline within its own bytes.
    const int entry = locaFormat ? 4 : 2;
    // One entry more than there are glyphs, since a glyph ends where the next entry begins.
    if (!Fits(loca, 0, static_cast<uint64_t>(entry) * (numGlyphs + 1)))
        return "its 'loca' table is too short for its glyphs";
    auto location = [&](int g) -> uint64_t {
        const uint8_t* p = data + loca.offset + static_cast<size_t>(entry) * g;
        // The short format stores half the offset, so a stored 150 means byte 300.
        return locaFormat ? U32(p) : 2ull * U16(p);
    };
    // Composite glyphs name other glyphs: the names must exist and never lead back (the
    // rasteriser follows them recursively).
    struct Part {
        int glyph;
        float a, b, c, d, e, f;  // the rasteriser's x' = |(a,b)| (a x + c y + e), and so on
    };
    std::vector<std::vector<Part>> parts(static_cast<size_t>(numGlyphs));
    // Largest |x| and |y| of each glyph's points: composites must stay within 16 bits.
    std::vector<float> extentX(static_cast<size_t>(numGlyphs), 0),
        extentY(static_cast<size_t>(numGlyphs), 0);
    for (int g = 0; g < numGlyphs; ++g) {
        const uint64_t begin = location(g), end = location(g + 1);
        if (end < begin || end > glyf.length) return Str("glyph ", g, " lies outside 'glyf'");
        if (end == begin) continue;  // no outline (a space)
        const uint32_t length = static_cast<uint32_t>(end - begin);
        if (length < 10) return Str("glyph ", g, " is too short");
        const uint8_t* p = data + glyf.offset + begin;
        const int contours = I16(p);
        if (I16(p + 2) > I16(p + 6) || I16(p + 4) > I16(p + 8))
            return Str("glyph ", g, " has a box that ends before it begins");
        // A negative contour count marks a composite glyph, whose part records are read below.
        if (contours >= 0) {
            if (!SimpleGlyphFits(p, length, contours, &extentX[static_cast<size_t>(g)],
                                 &extentY[static_cast<size_t>(g)]))
                return Str("glyph ", g, " runs past its outline data");
            continue;
        }
        uint64_t pos = 10;
        for (bool more = true; more;) {
            if (pos + 4 > length) return Str("glyph ", g, " runs past its outline data");
            const uint16_t flags = U16(p + pos);
            const int part = U16(p + pos + 2);
            const uint64_t args = pos + 4;
            // A record is four bytes of flags and glyph number, two offsets of one or two bytes
            // each, then an optional scale of 2, 4 or 8 bytes. Flags 0x0B give 4 + 4 + 2 = 10
            // bytes, all tested against `length` before the offsets are read.
            pos += 4 + ((flags & 1) ? 4 : 2);
            const uint64_t scales = pos;
            pos += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (pos > length) return Str("glyph ", g, " runs past its outline data");
            // Read as a signed number by the rasteriser; placed by offsets, never by points.
            if (part >= numGlyphs || part >= 0x8000)
                return Str("glyph ", g, " is made of a glyph the font lacks");
            if (!(flags & 2)) return Str("glyph ", g, " places a part by matching points");
            Part made{part, 1, 0, 0, 1, 0, 0};
            if (flags & 1) {
                made.e = I16(p + args);
                made.f = I16(p + args + 2);
            } else {
                made.e = static_cast<int8_t>(p[args]);
                made.f = static_cast<int8_t>(p[args + 1]);
            }
            // Fixed point with 14 fraction bits: 0x4000 is 1.0 and 0x2000 is 0.5.
            auto f2dot14 = [&](uint64_t at) { return I16(p + at) / 16384.0f; };
            if (flags & 8) {
                made.a = made.d = f2dot14(scales);
            } else if (flags & 0x40) {
                made.a = f2dot14(scales);
                made.d = f2dot14(scales + 2);
            } else if (flags & 0x80) {
                made.a = f2dot14(scales);
                made.b = f2dot14(scales + 2);
                made.c = f2dot14(scales + 4);
                made.d = f2dot14(scales + 6);
            }
            parts[static_cast<size_t>(g)].push_back(made);
            // Bit 0x20 announces another part. `pos` grows by at least six bytes each round, so a
            // record that keeps announcing more runs into the length test.
            more = (flags & 0x20) != 0;
        }
    }
    // Depth-first with colours: 1 on the path, 2 done; nesting past 8 is refused as well.
    std::vector<uint8_t> state(static_cast<size_t>(numGlyphs), 0);
    std::vector<std::pair<int, size_t>> path;
    for (int root = 0; root < numGlyphs; ++root) {
        // Skips glyphs settled under an earlier root and glyphs without parts, whose extents are
        // already recorded.
        if (state[static_cast<size_t>(root)] || parts[static_cast<size_t>(root)].empty()) continue;
        path.push_back({root, 0});
        state[static_cast<size_t>(root)] = 1;
        while (!path.empty()) {
            // Both names refer into `path`, so advancing `next` saves where to resume this glyph.
            // A push can move the storage, so neither may be used after it.
            auto& [g, next] = path.back();
            const std::vector<Part>& list = parts[static_cast<size_t>(g)];
            if (next == list.size()) {
                // Every part is done: this glyph's extent as the rasteriser will place them.
                float x = 0, y = 0;
                for (const Part& q : list) {
                    const float px = extentX[static_cast<size_t>(q.glyph)],
                                py = extentY[static_cast<size_t>(q.glyph)];
                    const float m = std::sqrt(q.a * q.a + q.b * q.b),
                                n = std::sqrt(q.c * q.c + q.d * q.d);
                    // Absolute values make this a bound whatever the signs. The offset is scaled
                    // along with the points: scale 0.5, part extent 1000 and offset 200 give 0.5 *
                    // (500 + 200) = 350.
                    x = std::max(x, m * (std::abs(q.a) * px + std::abs(q.c) * py + std::abs(q.e)));
                    y = std::max(y, n * (std::abs(q.b) * px + std::abs(q.d) * py + std::abs(q.f)));
                }
                if (x > 32767 || y > 32767)
                    return Str("glyph ", g, " places its parts outside the coordinate range");
                // Stored before the pop, because a parent on the path reads these extents once its
                // own parts are done.
                extentX[static_cast<size_t>(g)] = x;
                extentY[static_cast<size_t>(g)] = y;
                state[static_cast<size_t>(g)] = 2;
                path.pop_back();
                continue;
            }
            const int part = list[next++].glyph;
            // State 1 means the part is an ancestor still being worked on, so following it would
            // not end. A part in state 2 is merely shared and is not walked again.
            if (state[static_cast<size_t>(part)] == 1)
                return Str("glyph ", part, " is made of itself");
            if (state[static_cast<size_t>(part)] == 0 && parts[static_cast<size_t>(part)].empty()) {
                state[static_cast<size_t>(part)] = 2;  // an outline of its own: extent known
            } else if (state[static_cast<size_t>(part)] == 0) {
                // `path` includes the root, so a push that would make nine entries is refused.
                if (path.size() >= 8) return "its composite glyphs nest deeper than 8";
                state[static_cast<size_t>(part)] = 1;
                path.push_back({part, 0});
            }
        }
    }

    // The character map the rasteriser picks: the last Unicode or Windows Unicode subtable.
    if (!Fits(cmap, 0, 4)) return "its 'cmap' table is too short";
    const int subtables = U16(data + cmap.offset + 2);
    if (!Fits(cmap, 4, 8ull * subtables)) return "its 'cmap' table is too short";
    uint64_t chosen = 0;
    bool found = false;
    for (int i = 0; i < subtables; ++i) {
        const uint8_t* record = data + cmap.offset + 4 + 8 * i;
        const int platform = U16(record), encoding = U16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            chosen = U32(record + 4);
            found = true;
        }
    }
    if (!found) return "its 'cmap' has no Unicode character map";
    if (!Fits(cmap, chosen, 4)) return "its character map lies outside 'cmap'";
    const uint8_t* map = data + cmap.offset + chosen;
    // Cannot go below zero, as the test above ensures `chosen` lies within the table. Room is
    // counted to the end of 'cmap' and not by the map's own length field.
    const uint64_t room = cmap.length - chosen;  // bytes from the map to the end of 'cmap'
    const int format = U16(map);
    switch (format) {
        case 0:
            if (room < 6 + 256 || room < U16(map + 2)) return "its character map is too short";
            break;
        case 4: {
            if (room < 14) return "its character map is too short";
            // The file stores twice the segment count, which is also the byte size of each
            // per-segment array.
            const int segX2 = U16(map + 6);
            const int segments = segX2 / 2;
            if (segments < 1 || segX2 % 2) return "its character map has no segments";
            // Recomputes the fields that steer the bisection over segments. For 39 segments segX2
            // is 78, so searchRange must be 64, selector 5 and the remaining field 78 - 64 = 14.
            int searchRange = 2;
            int selector = 0;
            while (searchRange * 2 <= segX2) {
                searchRange *= 2;
                ++selector;
            }
            if (U16(map + 8) != searchRange || U16(map + 10) != selector ||
                U16(map + 12) != segX2 - searchRange)
                return "its character map's search fields do not match its segments";
            const uint64_t arrays = 16ull + 4ull * segX2;  // end, pad, start, delta, range offset
            if (room < arrays) return "its character map is too short for its segments";
            for (int s = 0; s < segments; ++s) {
                const int endCode = U16(map + 14 + 2 * s);
                // Start codes follow the 14-byte header, the end codes and two bytes of padding,
                // hence 16 + segX2.
                const int startCode = U16(map + 16 + segX2 + 2 * s);
                const uint64_t rangeAt = 16ull + 3ull * segX2 + 2ull * s;
                const int rangeOffset = U16(map + rangeAt);
                // Offset 0 means the glyph number comes from the delta alone, with no array to
                // read. A segment that ends before it starts matches no character.
                if (rangeOffset == 0 || endCode < startCode) continue;
                // The offset counts from its own position in the file. At 300, an offset of 40 and
                // codes 0x41 to 0x5A put the last entry at 300 + 40 + 2 * 25 = 390, so the map
                // needs 392 bytes.
                const uint64_t last = rangeAt + rangeOffset + 2ull * (endCode - startCode);
                if (last + 2 > room) return "its character map points past its end";
            }
            break;
        }
        case 6: {
            if (room < 10) return "its character map is too short";
            const int count = U16(map + 8);
            if (room < 10ull + 2ull * count) return "its character map is too short";
            break;
        }
        case 12:
        case 13: {
            if (room < 16) return "its character map is too short";
            // Held in 64 bits so the product below cannot wrap: 0x40000000 groups of 12 bytes
            // would come to 0 in 32 bits.
            const uint64_t groups = U32(map + 12);
            if (room < 16 + 12 * groups) return "its character map is too short";
            break;
        }
        default:
            return Str("its character map has format ", format, " (0, 4, 6, 12 and 13 are read)");
    }
    // Lets the caller drop character map entries whose glyph number is beyond the font's glyphs,
    // which the checks above do not look for.
    if (facts) facts->numGlyphs = numGlyphs;
    return {};
}

}  // namespace rd
