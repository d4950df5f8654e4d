/*
 * Turns key and game controller events into pointer presses on the HUD's buttons. OnKey finds the
 * control through ControlFor, asks Press whether a finger at the button's centre would land on it,
 * and queues pointer events with the Input service. held_ remembers what is down between calls, so
 * a release must reach the same object as its press.
 */
#include "app/KeyboardDriving.h"

#include <cctype>

#include "engine/canvas/PointerSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/level/GamePanel.h"

namespace app {
namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

game::GameButton* ButtonOf(const game::GamePanel& hud, HudControl control) {
    switch (control) {
        case HudControl::Left: return hud.leftBtn.Get();
        case HudControl::Right: return hud.rightBtn.Get();
        case HudControl::Gas: return hud.gasBtn.Get();
        case HudControl::Brake: return hud.brakeBtn.Get();
        case HudControl::Pause: return hud.pauseBtn.Get();
    }
    return nullptr;
}

}  // namespace

std::optional<HudControl> KeyboardDriving::ControlFor(std::string_view key) {
    static const std::map<std::string, HudControl, std::less<>> kKeys = {
        {"LEFTARROW", HudControl::Left},  {"A", HudControl::Left},   {"RIGHTARROW", HudControl::Right},
        {"D", HudControl::Right},         {"UPARROW", HudControl::Gas}, {"W", HudControl::Gas},
        {"DOWNARROW", HudControl::Brake}, {"S", HudControl::Brake},  {"ESCAPE", HudControl::Pause},
        // A game controller: the d-pad or the stick steers, A, the right trigger or d-pad up
        // give gas, X, B, the left trigger or d-pad down brake, Start pauses.
        {"PADLEFT", HudControl::Left},    {"PADSTICKLEFT", HudControl::Left},
        {"PADRIGHT", HudControl::Right},  {"PADSTICKRIGHT", HudControl::Right},
        {"PADA", HudControl::Gas},        {"PADGAS", HudControl::Gas},     {"PADUP", HudControl::Gas},
        {"PADX", HudControl::Brake},      {"PADB", HudControl::Brake},     {"PADBRAKE", HudControl::Brake},
        {"PADDOWN", HudControl::Brake},   {"PADSTART", HudControl::Pause},
    };
    auto it = kKeys.find(Upper(key));
    if (it == kKeys.end()) return std::nullopt;
    return it->second;
}

// The HUD button's centre, when a finger there would reach the button.
bool KeyboardDriving::Press(HudControl control, engine::Vec2& point) const {
    auto* hud = engine::FindObjectOfType<game::GamePanel>();
    if (!hud || !hud->gameObject()->activeInHierarchy()) return false;
    game::GameButton* button = ButtonOf(*hud, control);
    if (!button || !button->gameObject()->activeInHierarchy() || !button->IsInteractable()) return false;
    point = engine::ScreenCenterOf(button->gameObject()->rectTransform());
    // The hit may be something nested inside the button, so ancestry is tested rather than
    // equality.
    engine::GameObject* topmost = engine_.Service<engine::PointerSystem>().TopmostAt(point);
    return topmost && topmost->transform()->IsChildOf(button->transform());
}

void KeyboardDriving::OnKey(std::string_view key, bool down) {
    auto control = ControlFor(key);
    if (!control) return;
    auto& input = engine_.Service<engine::Input>();
    // One id per control keeps simultaneous presses apart: Left is 1000, Right 1001, Gas 1002, up
    // to Pause at 1004.
    const int pointer = kFirstPointerId + static_cast<int>(*control);

    // Escape is a tap: the pause button acts on its press.
    if (*control == HudControl::Pause) {
        engine::Vec2 point;
        if (down && Press(*control, point)) {
            input.QueuePointerDown(pointer, point);
            input.QueuePointerUp(pointer, point);
        }
        return;
    }

    std::string name = Upper(key);
    auto held = held_.find(*control);
    if (down) {
        // A second key for a held control queues no new press: with W down, UPARROW joins Gas, and
        // letting W go keeps the pointer down until UPARROW comes up.
        if (held != held_.end()) {
            held->second.keys.insert(name);
            return;
        }
        engine::Vec2 point;
        // A refused press leaves no entry in held_, so its key up is ignored below.
        if (!Press(*control, point)) return;
        input.QueuePointerDown(pointer, point);
        held_[*control] = {{name}, point};
        return;
    }
    // The order matters: erase takes this key out before empty asks whether another still holds
    // the control.
    if (held == held_.end() || !held->second.keys.erase(name) || !held->second.keys.empty()) return;
    // Press is not asked again, so the pointer goes up even if the HUD was hidden meanwhile.
    input.QueuePointerUp(pointer, held->second.point);
    held_.erase(held);
}

}  // namespace app
