/*
 * Builds a list of paths where a shared library may lie, opens the first that is a regular file
 * and returns the address of one symbol in it. That first file settles the outcome: when it does
 * not load or lacks the symbol, later paths are not tried.
 */
#include "engine/core/Modules.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace engine {

void* LoadModuleSymbol(const char* file, const char* variable, const char* symbol, const std::string& what,
                       std::string& error) {
    std::vector<std::filesystem::path> candidates;
    if (const char* named = std::getenv(variable); named && *named) candidates.emplace_back(named);
    std::error_code failed;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        // The nearest lib/siren above the executable, as its content is the nearest share/siren.
        auto folder = executable.parent_path();
        // For /x/build/app/siren the walk starts at /x/build and lists /x/build/lib/siren,
        // /x/lib/siren and /lib/siren, in that order.
        for (auto above = folder.parent_path(); !above.empty(); above = above.parent_path()) {
            candidates.push_back(above / "lib" / "siren" / file);
            // The parent of the root is the root itself, so without this break the loop would not
            // end.
            if (above == above.root_path()) break;
        }
        candidates.push_back(folder / file);
    }
    std::string tried;
    for (const auto& candidate : candidates) {
        if (!std::filesystem::is_regular_file(candidate)) {
            tried += (tried.empty() ? "" : ", ") + candidate.string();
            continue;
        }
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error = what + " module " + candidate.string() + " does not load: " + (why ? why : "");
            return nullptr;
        }
        void* found = dlsym(handle, symbol);
        if (!found) error = what + " module " + candidate.string() + " has no entry point";
        // The handle stays open, since closing it could unload the module and leave this address
        // dangling.
        return found;
    }
    error = what + " is not installed (no " + std::string(file) + " at " + tried + ")";
    return nullptr;
}

}  // namespace engine
