#pragma once
// Where the game keeps what the player makes: the preference store and downloaded content packs.
// Desktop: $XDG_DATA_HOME/siren (an absolute XDG_DATA_HOME only), else ~/.local/share/siren.
// The folders are not created here; whoever writes creates what it needs.
#include <filesystem>

namespace engine {

struct DataFolders {
    static std::filesystem::path UserData();
    // The same file Preferences::DefaultPath names.
    static std::filesystem::path PreferenceStore();
    static std::filesystem::path Packs();
};

}  // namespace engine
