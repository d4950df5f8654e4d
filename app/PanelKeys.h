#pragma once
// Keys for the panels, as a finger would tap them: Enter or Space presses the topmost panel's
// default button (Go, OK, Resume, Next; on the level select the newest level open on its page;
// before any panel, the first-run consent's Agree), Escape its close or back button where it has
// one. With only the HUD up in a level nothing here acts: Escape is the HUD's pause
// (KeyboardDriving).
#include <string_view>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app {

class PanelKeys {
public:
    // A pointer id of its own, beside KeyboardDriving's.
    static constexpr int kPointerId = 1100;

    explicit PanelKeys(engine::Engine& engine) : engine_(engine) {}

    // One key going down or up (no auto-repeats); true when it pressed a button.
    bool OnKey(std::string_view key, bool down);

    // The button that key would press now, or nullptr.
    engine::GameObject* Target(std::string_view key) const;

private:
    engine::Engine& engine_;
};

}  // namespace app
