#pragma once
// The game's one way out to the host activity: call a host method by name with one text.
#include <stdexcept>
#include <string>

namespace engine {

struct HostCallError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class HostActivity {
public:
    virtual ~HostActivity() = default;
    // Calls the host method `method` with one text. Throws HostCallError when the host cannot
    // take the call (no activity, no such method, the host threw).
    virtual void Call(const std::string& method, const std::string& argument) = 0;
};

}  // namespace engine
