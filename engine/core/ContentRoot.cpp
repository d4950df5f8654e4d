/*
 * Locates the content folder and resolves relative paths inside it. The environment variable is
 * taken as it stands; otherwise the search climbs from the executable's folder. Installed does
 * this once and logs an error if the result has no assets folder, yet still returns it, so later
 * look-ups simply find nothing in assets.
 */
#include "engine/core/ContentRoot.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::filesystem::path Executable() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec) / "siren";
    return exe;
}

bool HasAssets(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder / "assets", ec);
}

}  // namespace

ContentRoot::ContentRoot(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path ContentRoot::FindFolder() {
    if (const char* given = std::getenv("SIREN_DATA"); given && *given) return given;
    const auto exe = Executable();
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (HasAssets(dir / "share" / "siren")) return dir / "share" / "siren";
        // The parent of the root folder is the root itself, so without this stop the climb would
        // never end.
        if (dir == dir.parent_path()) break;
    }
    // Nothing found: name the folder an install would have, so the error says where we looked.
    return exe.parent_path().parent_path() / "share" / "siren";
}

const ContentRoot& ContentRoot::Installed() {
    static const ContentRoot root = [] {
        ContentRoot found(FindFolder());
        if (!HasAssets(found.folder())) Log::Error("content not found: no assets folder in " + found.folder().string());
        return found;
    }();
    return root;
}

std::filesystem::path ContentRoot::Find(std::string_view relative, std::initializer_list<std::string_view> extensions) const {
    std::filesystem::path path(relative);
    if (path.empty() || path.is_absolute()) return {};
    for (auto& part : path)
        if (part == "..") return {};
    // The layer is the outer loop, so a file in assets wins whatever its extension, even over an
    // earlier extension in generated.
    for (const auto& layer : {assets(), generated()}) {
        for (auto ext : extensions) {
            // The extension is appended, not replaced: "a.b" with ".png" looks for "a.b.png".
            auto candidate = layer / (std::string(relative) + std::string(ext));
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return {};
}

}  // namespace engine
