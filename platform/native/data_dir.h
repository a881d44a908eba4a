#pragma once
// The folder that holds the player's data on a desktop: $XDG_DATA_HOME/riderduel, or
// ~/.local/share/riderduel when XDG_DATA_HOME is unset, empty or not an absolute path.
#include <string>

namespace rd {

struct DataDir {
    std::string path;   // without a trailing slash; empty on failure
    std::string error;  // what went wrong, naming the folder
    bool ok() const { return error.empty(); }
};

// Where the folder is, from the environment (nothing is created).
DataDir UserDataDir();
// The same folder, created with user-only permissions (0700) together with any missing parent.
// A folder that already exists keeps its mode; one every user can write is warned about.
DataDir EnsureUserDataDir();

}  // namespace rd
