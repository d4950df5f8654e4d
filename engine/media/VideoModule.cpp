// Finds and loads the decoding module the first time a video plays.
#include <mutex>

#include "engine/core/Modules.h"
#include "engine/media/VideoDecoder.h"

namespace engine {

namespace {

struct LoadedModule {
    OpenVideoDecoderEntry open = nullptr;
    std::string error;
};

// Loaded once and kept for the life of the process: decoders made by it may outlive any player.
const LoadedModule& Module() {
    static LoadedModule module;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        module.open = reinterpret_cast<OpenVideoDecoderEntry>(LoadModuleSymbol(
            "libsiren_video.so", "SIREN_VIDEO_MODULE", kOpenVideoDecoderEntry, "video playback", module.error));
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
