#pragma once
// Reads a whole file into memory, with every failure (missing, a folder, a read error, too
// large) as an error naming the file instead of an exception or a silently short read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rd {

// True with the file's bytes in `out`; false with `error` ("'PATH' is a folder, not a file",
// "'PATH' cannot be read (Input/output error)", ...) and `out` empty.
bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                   std::string& error);

}  // namespace rd
