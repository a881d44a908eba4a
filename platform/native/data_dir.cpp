#include "platform/native/data_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

namespace rd {
namespace {

constexpr const char* kGameFolder = "riderduel";

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return {};
}

// mkdir -p with mode 0700 for each folder it makes; folders that exist are left as they are.
std::string MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return Str("cannot create the folder ", part, ": ", std::strerror(errno));
        }
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return Str("the data folder ", path, " is not a folder");
    }
    return {};
}

}  // namespace

DataDir UserDataDir() {
    // Relative values of XDG_DATA_HOME are invalid and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return {Str(xdg, '/', kGameFolder), {}};
    std::string home = HomeDir();
    if (home.empty()) return {{}, "no home folder: neither XDG_DATA_HOME nor HOME is set"};
    return {Str(home, "/.local/share/", kGameFolder), {}};
}

DataDir EnsureUserDataDir() {
    DataDir dir = UserDataDir();
    if (!dir.ok()) return dir;
    while (dir.path.size() > 1 && dir.path.back() == '/') dir.path.pop_back();
    dir.error = MakeFolders(dir.path);
    if (!dir.ok()) {
        dir.path.clear();
        return dir;
    }
    // A folder made by someone else may let anyone replace the store or plant files beside it;
    // it is the player's to fix (the game does not change a folder it did not make).
    struct stat st {};
    if (stat(dir.path.c_str(), &st) == 0 && (st.st_mode & S_IWOTH) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        Log::Warning(Str("Prefs: the data folder ", dir.path,
                         " can be written by every user (mode ", mode,
                         "); other users could change or replace the stored progress"));
    }
    return dir;
}

}  // namespace rd
