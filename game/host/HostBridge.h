#pragma once
// Which host activity the game talks to. The app sets it at start (the phone's activity, the
// desktop stand-in or the scenario runner's scripted host); tests set their own.
#include <string>

#include "engine/host/HostActivity.h"

namespace engine {
class Engine;
}

namespace game {

class HostBridge {
public:
    explicit HostBridge(engine::Engine&) {}

    // Not owned; whoever sets it keeps it alive for as long as it is set.
    engine::HostActivity* activity = nullptr;

    // Throws engine::HostCallError when no activity is set (a build without a host).
    void Call(const std::string& method, const std::string& argument) const;
};

}  // namespace game
