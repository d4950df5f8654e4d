#include "game/host/ClientIdeSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/host/ClientIdeMessage.h"
#include "game/host/HostBridge.h"

namespace game {
namespace {

// Logs the call at debug level. The line is built only when someone reads it, in room kept from
// call to call: a HUD button tells the host on every press, in the middle of a level.
void LogCell(const char* colour, const std::string& name, const std::string& parameter) {
    if (!engine::Log::Enabled(engine::LogLevel::Debug)) return;
    static thread_local std::string line;
    line.assign("<color=").append(colour).append("> ============== Cell: ").append(name);
    line.append(" , parame: ").append(parameter).append(" ============ </color>");
    engine::Log::Debug(line);
}

bool IsVideo(const std::string& name) { return name == "ADShowVideo" || name == "TestADShowVideo"; }

std::string Prefixed(const std::string& name, bool test) { return test ? "Test" + name : name; }

// The receiver lives from the first scene on; a call that needs it before then (or after it is
// gone) is not sent, because its answer would have nowhere to go.
ClientIdeMessage* Receiver(const std::string& name) {
    auto* receiver = engine::Engine::HasCurrent() ? engine::FindObjectOfType<ClientIdeMessage>() : nullptr;
    if (!receiver) engine::Log::Warning("ClientIdeSystem: no ClientIdeMessage, " + name + " not sent");
    return receiver;
}

}  // namespace

void ClientIdeSystem::Control(const std::string& name) { IS_HOST_CLIENT(name, "", nullptr); }

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter) {
    IS_HOST_CLIENT(name, parameter, nullptr);
}

void ClientIdeSystem::Control(const std::string& name, std::int32_t index) {
    IS_HOST_CLIENT(name, std::to_string(index), nullptr);
}

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter, VideoCallback callback) {
    IS_HOST_CLIENT(name, parameter, std::move(callback));
}

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter, bool test,
                              VideoCallback callback) {
    IS_HOST_CLIENT(Prefixed(name, test), parameter, std::move(callback));
}

void ClientIdeSystem::Control(const std::string& name, ChannelCallback callback) {
    IS_HOST_CLIENT_CHANNEL(name, "", std::move(callback));
}

std::uint64_t ClientIdeSystem::Control(const std::string& name, std::int32_t parameter, PictureCallback callback) {
    return IS_HOST_CLIENT_IMG(name, std::to_string(parameter), std::move(callback));
}

void ClientIdeSystem::Control(const std::string& name, TextCallback callback) {
    Is_HOST_RPK_YSVAL(name, std::move(callback));
}

void ClientIdeSystem::Control(const std::string& name, PathsCallback callback) {
    IS_HOST_AB_PATH(name, "", std::move(callback));
}

void ClientIdeSystem::IS_HOST_CLIENT(const std::string& name, const std::string& parameter, VideoCallback callback) {
    LogCell("#005aff", name, parameter);
    if (IsVideo(name)) {
        auto* receiver = Receiver(name);
        if (!receiver) return;
        receiver->Action = std::move(callback);
    }
    ClientCell(name, parameter);
}

void ClientIdeSystem::IS_HOST_CLIENT_CHANNEL(const std::string& name, const std::string& parameter,
                                             ChannelCallback callback) {
    LogCell("#fbff00", name, parameter);
    auto* receiver = Receiver(name);
    if (!receiver) return;
    receiver->ActionCh.push_back(std::move(callback));
    ClientCell(name, parameter);
}

std::uint64_t ClientIdeSystem::IS_HOST_CLIENT_IMG(const std::string& name, const std::string& parameter,
                                                  PictureCallback callback) {
    LogCell("#fbff11", name, parameter);
    auto* receiver = Receiver(name);
    if (!receiver) return 0;
    std::uint64_t ticket = receiver->AddPictureRequest(std::move(callback));
    ClientCell(name, parameter);
    return ticket;
}

void ClientIdeSystem::WithdrawPicture(std::uint64_t ticket) {
    // Through the role's holder rather than a search of the scenes: an asker may take its request
    // back while the objects around it are being torn down.
    if (ticket == 0 || !engine::Engine::HasCurrent()) return;
    if (auto* receiver = ClientIdeMessage::Instance().Get())
        receiver->WithdrawPictureRequest(ticket);
}

void ClientIdeSystem::Is_HOST_RPK_YSVAL(const std::string& name, TextCallback callback) {
    LogCell("#fbff00", name, "隐私政策内容");
    auto* receiver = Receiver(name);
    if (!receiver) return;
    receiver->ActionString = std::move(callback);
    ClientCell(name, "");
}

void ClientIdeSystem::IS_HOST_AB_PATH(const std::string& name, const std::string& parameter, PathsCallback callback) {
    LogCell("#fbff00", name, parameter);
    auto* receiver = Receiver(name);
    if (!receiver) return;
    receiver->ActionAb = std::move(callback);
    ClientCell(name, parameter);
}

void ClientIdeSystem::ClientCell(const std::string& name, const std::string& parameter) {
    if (!engine::Engine::HasCurrent()) throw engine::HostCallError("no engine running for " + name);
    engine::Engine::Current().Service<HostBridge>().Call(name, parameter);
}

}  // namespace game
