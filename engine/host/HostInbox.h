#pragma once
// Messages from the host wait here until the frame loop hands them to the receiver, one at a
// time, between frames. The host may post from any thread.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HostMessage {
    std::string name;
    std::string payload;
    bool operator==(const HostMessage&) const = default;
};

class HostInbox {
public:
    void Post(std::string name, std::string payload);
    // Everything posted so far, oldest first; the inbox is left empty.
    std::vector<HostMessage> TakeAll();
    std::optional<HostMessage> TryTake();
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<HostMessage> messages_;
};

}  // namespace engine
