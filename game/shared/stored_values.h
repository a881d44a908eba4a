#pragma once
// Reading stored values that may be damaged: a value of the wrong kind or out of range is logged
// (naming the key, what was found and what is used instead) and a sound value takes its place.
// Only the damaged key changes; a text that is not a number is first kept aside, so nothing a
// player had is lost without a trace.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace riderduel {

// The key a damaged text is moved to before its own key is rewritten: KEY + ".unreadable".
std::string UnreadableKey(std::string_view key);
// Stores `text` aside under UnreadableKey(key), or under KEY.unreadable.2, .3, ... when an
// earlier damaged text already sits there (the same text is not stored twice). Returns the key.
std::string KeepAside(std::string_view key, const std::string& text);

// The whole number stored under `key`, when it lies in [min, max]. Otherwise:
//   missing           -> `missing` (nothing logged, nothing written);
//   a number outside  -> logged, `fallback` stored and returned;
//   text of a number  -> logged, the number stored as an integer (when in range);
//   any other text    -> logged, kept aside under UnreadableKey(key), `fallback` stored.
int32_t ReadStoredInt(std::string_view key, int32_t missing, int32_t fallback, int32_t min,
                      int32_t max);

// True when `key` holds text (not an integer).
bool StoredAsText(std::string_view key);

// The text stored under `key` when `valid` accepts it. Missing -> `missing` (nothing logged or
// written). Otherwise (an integer, or text `valid` refuses) one error names the key, what was
// found and `fallback`; text is kept aside first, and `fallback` is stored ("" deletes the key).
std::string ReadStoredText(std::string_view key, const std::string& missing,
                           const std::string& fallback, bool (*valid)(const std::string&));

// At most `limit` characters of `text` for a log line: control bytes, quotes, backslashes and
// bytes past ASCII escaped as \xNN, and "..." when cut. A whole damaged document never reaches
// the console (it may be megabytes of terminal escapes).
std::string EscapedPrefix(std::string_view text, size_t limit = 48);

}  // namespace riderduel
