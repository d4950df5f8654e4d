/*
 * Forwards outbound calls to the current host activity, and fails loudly without one.
 */
#include "game/host/HostBridge.h"

namespace game {

void HostBridge::Call(const std::string& method, const std::string& argument) const {
    if (!activity) throw engine::HostCallError("no host activity for " + method);
    activity->Call(method, argument);
}

}  // namespace game
