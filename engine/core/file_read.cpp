#include "engine/core/file_read.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace rd {

bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                   std::string& error) {
    out.clear();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = Str("'", path, "' is a folder, not a file");
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = Str("'", path, "' cannot be opened (", std::strerror(errno), ")");
        return false;
    }
    // Read in pieces up to the limit: the size a file reports (0 for many special files) is not
    // trusted, and a file past the limit is refused without reading it all.
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, file);
        if (out.size() + n > maxBytes) {
            error = Str("'", path, "' is larger than ", maxBytes, " bytes");
            ok = false;
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
        if (n < sizeof buffer) {
            if (std::ferror(file)) {
                error = Str("'", path, "' cannot be read (", std::strerror(errno), ")");
                ok = false;
            }
            break;
        }
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

}  // namespace rd
