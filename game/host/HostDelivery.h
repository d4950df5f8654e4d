#pragma once
// Hands the host's messages to the receiver between frames: at the start of every frame each
// message waiting in the inbox is delivered to ClientIdeMessage as the operation of its name,
// one at a time, in the order the host sent them, each inside the engine's failure guard.
#include <cstdint>
#include <functional>

#include "engine/host/HostInbox.h"

namespace engine {
class Engine;
class ScriptedHost;
}

namespace game {

class HostDelivery {
public:
    // Created through engine.Service<HostDelivery>(); from then on every frame delivers.
    explicit HostDelivery(engine::Engine& engine);

    // Hosts post here, from any thread.
    engine::HostInbox& inbox() { return inbox_; }

    // Runs at the start of every frame before delivery, with the frame number: a host that
    // answers on the frame loop (scripted, desktop) moves its due answers into the inbox here.
    std::function<void(std::uint64_t frame)> beforeDelivery;

    // Delivers what is in the inbox now; messages posted meanwhile wait for the next frame.
    void DeliverPending();
    // One message: a name the receiver has no operation for is logged and dropped; a failing
    // handler ends with one log line. Never throws.
    static void Deliver(const engine::HostMessage& message);

private:
    engine::Engine& engine_;
    engine::HostInbox inbox_;
};

// Makes `host` the game's host: outbound calls go to it and its answers reach the receiver.
void UseScriptedHost(engine::Engine& engine, engine::ScriptedHost& host);

}  // namespace game
