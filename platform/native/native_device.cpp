/*
 * Gathers what the engine's Device holds about the desktop: memory, language, a lasting id and a
 * way to open links. InitNativeDeviceFacts drives it, passing the locale through
 * LanguageFromLocale and the data folder's path into the id code. A valid stored id is reused;
 * otherwise a new one is drawn and stored, and a failure to store it costs a warning, not the run.
 * Links go to a separate process that a detached thread reaps.
 */
#include "platform/native/native_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/device.h"
#include "engine/core/log.h"

extern char** environ;

namespace rd {
namespace {

constexpr const char* kDeviceIdFile = "device-id";

// Creates `path` and its missing parents (mode 0700: the folder holds the player's data).
bool MakeFolders(const std::string& path) {
    // An empty path fails here, which is how an unknown data folder leads LoadOrCreateDeviceId to
    // an id for this run only.
    if (path.empty()) return false;
    // "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4; starting at 1 skips the root slash.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes from a plain file of that name, so the result must be checked to be a
    // folder.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SystemLocale() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // Copied before SDL_free, because the strings go with the list.
        std::string language = locales[0].language ? locales[0].language : "";
        SDL_free(locales);
        if (!language.empty()) return language;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "";
}

}  // namespace

std::string UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/riderduel";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/riderduel";
    return "";
}

bool IsDeviceId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewDeviceId() {
    std::random_device source;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Eight hex digits per draw, lowest four bits first: 0x1234abcd gives "dcba4321". Four
        // draws make the 32 digits IsDeviceId demands.
        unsigned v = source();
        for (int n = 0; n < 8; ++n, v >>= 4) id += hex[v & 15];
    }
    return id;
}

std::string LoadOrCreateDeviceId(const std::string& folder) {
    const std::string path = folder + "/" + kDeviceIdFile;
    if (!folder.empty()) {
        std::ifstream in(path);
        std::string text;
        if (in && std::getline(in, text) && IsDeviceId(text)) return text;
        if (in)
            Log::Warning(Str("device id file '", path, "' is not a device id: making a new one"));
    }
    std::string id = NewDeviceId();
    if (!MakeFolders(folder)) {
        Log::Warning(Str("device id: cannot create the data folder '", folder,
                         "'; the id holds for this run only"));
        return id;
    }
    // Written beside and renamed, so a crash never leaves half an id behind.
    const std::string temp = path + ".tmp";
    {
        // The id is the player's only, as the store is (0600, also over an older 0644 temp file).
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
        std::ofstream out(temp, std::ios::trunc);
        out << id << "\n";
        // A temp file that could not be opened shows up here too, since the stream is then already
        // in a failed state.
        if (!out.flush()) {
            Log::Warning(
                Str("device id: cannot write '", temp, "'; the id holds for this run only"));
            return id;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        Log::Warning(Str("device id: cannot keep '", path, "'; the id holds for this run only"));
    return id;
}

bool LaunchBrowser(const std::string& url) {
    // No shell: the URL reaches xdg-open as its one argument, whatever characters it holds.
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno, hence strerror(rc)
    // below.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning(Str("OpenURL: cannot start xdg-open (", std::strerror(rc), ")"));
        return false;
    }
    // Reaped in the background so no zombie is left behind; the game never waits for it.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait; it is then taken up again so the child is still reaped.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void InitNativeDeviceFacts() {
    Device::systemMemorySize = SDL_GetSystemRAM();
    Device::systemLanguage = LanguageFromLocale(SystemLocale());
    Device::deviceUniqueIdentifier = LoadOrCreateDeviceId(UserDataFolder());
    Device::SetUrlOpener(LaunchBrowser);
}

}  // namespace rd
