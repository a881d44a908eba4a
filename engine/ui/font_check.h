#pragma once
// Checks a font file before the rasteriser reads it. The rasteriser trusts every offset and
// count in the file, so a truncated or damaged font (or one a designer exported oddly) would
// read past its bytes; this walks the same structures first: the table directory, the tables
// it needs (cmap, head, hhea, hmtx, loca, glyf, maxp) within the file, every glyph's outline
// within its bytes, composite glyphs that name existing glyphs without a cycle, and the
// character map the rasteriser picks. TrueType outlines only.
#include <cstddef>
#include <cstdint>
#include <string>

namespace rd {

struct FontFacts {
    int numGlyphs = 0;
};

// "" when the font can be handed to the rasteriser (`facts` filled when given), else what is
// wrong, to follow the font's name ("has no 'cmap' table").
std::string CheckFontFile(const uint8_t* data, size_t size, FontFacts* facts = nullptr);

}  // namespace rd
