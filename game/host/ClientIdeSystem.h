#pragma once
// The game's one way out to the host activity: call a host method by name with one text. Calls
// that wait for an answer leave their callback on the receiver (ClientIdeMessage) before the host
// is called, so an answer that comes back at once still finds it.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/Sprite.h"
#include "game/host/ChannelObj.h"

namespace game {

// A host picture ready for the UI; empty when the host sent nothing usable.
using Picture = std::shared_ptr<engine::Sprite>;

using VideoCallback = std::function<void(bool)>;
using PictureCallback = std::function<void(Picture)>;
using ChannelCallback = std::function<void(ChannelObj)>;
using TextCallback = std::function<void(std::string)>;
using PathsCallback = std::function<void(std::vector<std::string>)>;

class ClientIdeSystem {
public:
    ClientIdeSystem() = delete;

    // A failing host call (engine::HostCallError) reaches the caller of Control; a callback left
    // before the call stays pending.
    static void Control(const std::string& name);
    static void Control(const std::string& name, const std::string& parameter);
    static void Control(const std::string& name, std::int32_t index);
    // Exactly a bool: a capture-less lambda would otherwise turn into `test` through its
    // function pointer instead of into the video callback.
    template <std::same_as<bool> Test>
    static void Control(const std::string& name, const std::string& parameter, Test test) {
        IS_HOST_CLIENT(test ? "Test" + name : name, parameter, nullptr);
    }
    // Only the reward-video names keep the callback; for every other name it is never called.
    static void Control(const std::string& name, const std::string& parameter, VideoCallback callback);
    static void Control(const std::string& name, const std::string& parameter, bool test, VideoCallback callback);
    static void Control(const std::string& name, ChannelCallback callback);
    // Returns the request's ticket for WithdrawPicture; 0 when it was not sent.
    static std::uint64_t Control(const std::string& name, std::int32_t parameter, PictureCallback callback);
    static void Control(const std::string& name, TextCallback callback);
    static void Control(const std::string& name, PathsCallback callback);

    static void IS_HOST_CLIENT(const std::string& name, const std::string& parameter, VideoCallback callback);
    static void IS_HOST_CLIENT_CHANNEL(const std::string& name, const std::string& parameter, ChannelCallback callback);
    static std::uint64_t IS_HOST_CLIENT_IMG(const std::string& name, const std::string& parameter,
                                            PictureCallback callback);
    // An asker that stops waiting for its picture takes its request back: answers go to the
    // oldest request, so a forgotten one would take the next asker's answer, and so on down the
    // queue. Does nothing for a ticket that is no longer pending.
    static void WithdrawPicture(std::uint64_t ticket);
    static void Is_HOST_RPK_YSVAL(const std::string& name, TextCallback callback);
    static void IS_HOST_AB_PATH(const std::string& name, const std::string& parameter, PathsCallback callback);

    // Calls the host method `name` with `parameter` on the current host activity.
    static void ClientCell(const std::string& name, const std::string& parameter);
};

}  // namespace game
