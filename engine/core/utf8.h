#pragma once
// UTF-8 and code points: the one reading of well-formed UTF-8 that the text layout, the JSON
// reader and the page's store share.
#include <cstddef>
#include <string>
#include <string_view>

namespace rd {

// The length (1 to 4) of the well-formed UTF-8 sequence at `pos` of `text`, or 0 where it is
// malformed: a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, or cut
// short by the end of the text. An ASCII byte (NUL included) is a sequence of 1.
size_t Utf8SequenceLength(std::string_view text, size_t pos);
// Malformed bytes (see above) each become U+FFFD, so no text can break the layout: a bad lead
// byte alone, or a lead byte with the continuation bytes that follow it, up to its length.
std::u32string DecodeUtf8(std::string_view text);
// Code points past U+10FFFF and surrogates are written as U+FFFD.
std::string EncodeUtf8(std::u32string_view text);

}  // namespace rd
