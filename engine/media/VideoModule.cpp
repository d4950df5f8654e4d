// Finds and loads the decoding module the first time a video plays.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/media/VideoDecoder.h"

namespace engine {

namespace {

constexpr const char* kModuleFile = "libsiren_video.so";

// SIREN_VIDEO_MODULE names the file outright; otherwise the module sits in lib/siren beside the
// folder of the executable, both in the build tree (build/app/siren, build/lib/siren) and in an
// installed tree (bin/siren, lib/siren), or next to the executable.
std::vector<std::filesystem::path> Candidates() {
    std::vector<std::filesystem::path> candidates;
    if (const char* named = std::getenv("SIREN_VIDEO_MODULE"); named && *named) candidates.emplace_back(named);
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto folder = executable.parent_path();
        candidates.push_back(folder.parent_path() / "lib" / "siren" / kModuleFile);
        candidates.push_back(folder / kModuleFile);
    }
    return candidates;
}

struct LoadedModule {
    OpenVideoDecoderEntry open = nullptr;
    std::string error;
};

// Loaded once and kept for the life of the process: decoders made by it may outlive any player.
const LoadedModule& Module() {
    static LoadedModule module;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        std::string tried;
        for (const auto& candidate : Candidates()) {
            if (!std::filesystem::is_regular_file(candidate)) {
                tried += (tried.empty() ? "" : ", ") + candidate.string();
                continue;
            }
            void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = dlerror();
                module.error = "video playback module " + candidate.string() + " does not load: " + (why ? why : "");
                return;
            }
            module.open = reinterpret_cast<OpenVideoDecoderEntry>(dlsym(handle, kOpenVideoDecoderEntry));
            if (!module.open) module.error = "video playback module " + candidate.string() + " has no entry point";
            return;
        }
        module.error = "video playback is not installed (no " + std::string(kModuleFile) + " at " + tried + ")";
    });
    return module;
}

}  // namespace

std::unique_ptr<VideoDecoder> OpenVideoDecoder(const std::string& file, std::string& error) {
    const auto& module = Module();
    if (!module.open) {
        error = module.error;
        return nullptr;
    }
    error.clear();
    std::unique_ptr<VideoDecoder> decoder(module.open(file.c_str(), &error));
    if (!decoder && error.empty()) error = "it does not open";
    return decoder;
}

}  // namespace engine
