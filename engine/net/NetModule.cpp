// Finds and loads the network module the first time the game downloads or serves a picture.
#include "engine/net/NetModule.h"

#include <mutex>

#include "engine/core/Modules.h"

#ifdef SIREN_NET_LINKED
extern "C" const engine::net::Entries* siren_net_entries();
#endif

namespace engine::net {

const Entries* Module(std::string& error) {
#ifdef SIREN_NET_LINKED
    error.clear();
    return siren_net_entries();
#else
    // Loaded once and kept for the life of the process: transfers and servers may outlive their owners' frames.
    static const Entries* entries = nullptr;
    static std::string failure;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        auto entry = reinterpret_cast<EntriesFunction>(
            LoadModuleSymbol("libsiren_net.so", "SIREN_NET_MODULE", kEntriesSymbol, "the network code", failure));
        if (entry) entries = entry();
    });
    error = failure;
    return entries;
#endif
}

}  // namespace engine::net
