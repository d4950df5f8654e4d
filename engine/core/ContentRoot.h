#pragma once
// The one place the game's content is mounted from: a folder holding `assets` (what the tree
// ships) and `generated` (what the build made: sounds, pictures, the font subset, models). A
// file in assets wins over a generated one of the same path, so content can replace anything
// the generators draw.
//
// The folder is found at run time, never compiled in: $SIREN_DATA when set, else the nearest
// `share/siren` above the executable (an install puts bin/siren beside share/siren; the build
// tree lays out build/share/siren the same way).
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class ContentRoot {
public:
    explicit ContentRoot(std::filesystem::path folder);

    // Found once per process.
    static const ContentRoot& Installed();
    // The folder Installed() uses, looked up again (tests change the environment).
    static std::filesystem::path FindFolder();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path assets() const { return folder_ / "assets"; }
    std::filesystem::path generated() const { return folder_ / "generated"; }

    // The file for a relative path with one of the extensions, from assets or else generated;
    // empty when neither has it or the path would climb out of the folders.
    std::filesystem::path Find(std::string_view relative, std::initializer_list<std::string_view> extensions = {""}) const;

private:
    std::filesystem::path folder_;
};

}  // namespace engine
