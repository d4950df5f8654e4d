/*
 * Turns queued host messages into calls on the live receiver. A frame system first runs the
 * optional beforeDelivery hook, then empties the inbox and looks up each message name among the
 * receiver's registered operations. UseScriptedHost connects both directions, outgoing calls
 * through HostBridge and answers through that hook.
 */
#include "game/host/HostDelivery.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/host/ScriptedHost.h"
#include "game/host/ClientIdeMessage.h"
#include "game/host/HostBridge.h"

namespace game {

HostDelivery::HostDelivery(engine::Engine& engine) : engine_(engine) {
    // Services outlive every system run, so the hook may hold on to this.
    engine_.AddSystem(engine::FrameSystem::HostMessages, [this] {
        // The hook comes first, so answers it posts are delivered in this same frame and not one
        // frame later.
        if (beforeDelivery) beforeDelivery(static_cast<std::uint64_t>(engine_.time().frameCount));
        DeliverPending();
    });
}

void HostDelivery::DeliverPending() {
    // Only what is there now: a host that answers inside the call must not keep one frame busy.
    for (const auto& message : inbox_.TakeAll()) Deliver(message);
}

void HostDelivery::Deliver(const engine::HostMessage& message) {
    ClientIdeMessage* receiver = ClientIdeMessage::Instance().Get();
    // A receiver already being destroyed counts as absent, and its message is lost, not kept for a
    // successor.
    if (!receiver || receiver->IsDestroying()) {
        engine::Log::Warning("host message " + message.name + " dropped: no ClientIdeMessage");
        return;
    }
    const engine::TypeInfo* type = engine::Registry::Instance().Of(receiver);
    const engine::OperationInfo* operation = type ? type->FindOperation(message.name) : nullptr;
    // The payload is the single argument passed, so an operation with any other number of
    // parameters is treated as unknown.
    if (!operation || operation->arity != 1) {
        engine::Log::Warning("host message " + message.name + " ignored: ClientIdeMessage has no such operation");
        return;
    }
    engine::Guarded([&] { return "host message " + message.name; },
                    [&] { operation->invoke(receiver, {message.payload}); });
}

void UseScriptedHost(engine::Engine& engine, engine::ScriptedHost& host) {
    engine.Service<HostBridge>().activity = &host;
    auto& delivery = engine.Service<HostDelivery>();
    // The hook holds the host by reference, so the host must outlive its use here.
    delivery.beforeDelivery = [&host, &delivery](std::uint64_t frame) { host.BeginFrame(frame, delivery.inbox()); };
}

}  // namespace game
