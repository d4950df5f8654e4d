#pragma once
// On a keyboard, the arrow keys and W/A/S/D press and release the HUD's steering, gas and brake
// buttons, and Escape presses its pause button. They go through the same pointer path as a
// finger on the button (a pointer of their own per control, down at the button's centre and up
// where it went down), so the vehicle still reads only the HUD and two keys can hold two
// controls, which a mouse alone cannot.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace app {

enum class HudControl { Left, Right, Gas, Brake, Pause };

class KeyboardDriving {
public:
    // Pointer ids of the key-held controls: far above the fingers a screen reports.
    static constexpr int kFirstPointerId = 1000;

    explicit KeyboardDriving(engine::Engine& engine) : engine_(engine) {}

    // The control a key stands for; nullopt for any other key. Letters in either case.
    static std::optional<HudControl> ControlFor(std::string_view key);

    // One key going down or up (no auto-repeats). A control is pressed when its first key goes
    // down and released when its last key comes up. Nothing happens while the HUD is not shown
    // or something covers the button.
    void OnKey(std::string_view key, bool down);

private:
    struct Held {
        std::set<std::string> keys;
        engine::Vec2 point;
    };
    bool Press(HudControl control, engine::Vec2& point) const;

    engine::Engine& engine_;
    std::map<HudControl, Held> held_;
};

}  // namespace app
