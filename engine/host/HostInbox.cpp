/*
 * Passes host messages between threads through a deque, with each method holding the mutex for its
 * whole body.
 */
#include "engine/host/HostInbox.h"

namespace engine {

void HostInbox::Post(std::string name, std::string payload) {
    std::lock_guard lock(mutex_);
    messages_.push_back({std::move(name), std::move(payload)});
}

std::vector<HostMessage> HostInbox::TakeAll() {
    // Nearly every frame finds the inbox empty, and an empty answer costs no allocation.
    std::vector<HostMessage> taken;
    std::lock_guard lock(mutex_);
    if (messages_.empty()) return taken;
    // Moving the elements hands over their strings without copying the text.
    taken.assign(std::make_move_iterator(messages_.begin()), std::make_move_iterator(messages_.end()));
    messages_.clear();
    return taken;
}

std::optional<HostMessage> HostInbox::TryTake() {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) return std::nullopt;
    HostMessage message = std::move(messages_.front());
    messages_.pop_front();
    return message;
}

// The result can be outdated once the lock is released; TryTake tests and removes under one lock.
bool HostInbox::Empty() const {
    std::lock_guard lock(mutex_);
    return messages_.empty();
}

}  // namespace engine
