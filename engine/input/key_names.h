#pragma once
// The key names `Input` and the platform backends agree on: "a".."z", "0".."9", "f1".."f12" and
// the named keys below. Scripts may only press keys of this list.
#include <string>
#include <string_view>

namespace rd {

bool IsKeyName(std::string_view name);
// The list in a few words, for messages.
std::string KeyNamesHint();

}  // namespace rd
