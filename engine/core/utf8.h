#pragma once
// UTF-8 to code points. Malformed bytes (stray continuation bytes, overlong forms, surrogates,
// truncated sequences) each become U+FFFD, so no text can break the layout.
#include <string>
#include <string_view>

namespace rd {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace rd
