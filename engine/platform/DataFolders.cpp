#include "engine/platform/DataFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

namespace fs = std::filesystem;

fs::path DataFolders::UserData() {
    // Relative values are invalid for the XDG variables and are ignored, as other programs do.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && fs::path(dataHome).is_absolute())
        return fs::path(dataHome) / "siren";
    fs::path home;
    if (const char* env = std::getenv("HOME"); env && *env)
        home = env;
    else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        home = entry->pw_dir;
    return home / ".local" / "share" / "siren";
}

fs::path DataFolders::PreferenceStore() { return UserData() / "prefs.sqlite"; }

fs::path DataFolders::Packs() { return UserData() / "packs"; }

}  // namespace engine
