/*
 * Finds the button a key stands for on whatever panel is on top and taps it through the pointer
 * input. Target turns the key into a Role, picks the topmost panel and searches it for a pressable
 * button, falling back to the consent dialog when no panel is active. OnKey then checks that
 * nothing covers that button before queuing the tap. No state is kept between calls, so the answer
 * follows the panels as they stand.
 */
#include "app/PanelKeys.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas/Button.h"
#include "engine/canvas/PointerSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "game/host/KPP.h"
#include "game/menu/LevelPanel.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIManager.h"

namespace app {
namespace {

enum class Role { Default, Back };

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::optional<Role> RoleOf(std::string_view key) {
    std::string name = Upper(key);
    if (name == "RETURN" || name == "SPACE" || name == "PADA") return Role::Default;
    if (name == "ESCAPE" || name == "PADB") return Role::Back;
    return std::nullopt;
}

// The panels' own names for these buttons, first match wins: Go and OK (the mission message, the
// notices), Resume, Next, the main menu's Play; close, back and No.
constexpr std::array kDefaults{"okBtm", "resumeBtn", "nextBtn", "playOneBtn"};
// resumeBtn stands in both lists, so on a panel where it is pressable a Back key resumes, as a
// Default key does unless okBtm comes first.
constexpr std::array kBacks{"resumeBtn", "closeBtn", "CloseBtn", "noBtn"};

// The active panel drawn last, that is on top; the HUD counts as no panel of its own here.
game::BasePanel* TopmostPanel(engine::Engine& engine) {
    auto* manager = engine.FindService<game::UIManager>();
    if (!manager || !manager->canvasTrans) return nullptr;
    auto& children = manager->canvasTrans->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::GameObject* object = (*it)->gameObject();
        if (!object->activeInHierarchy()) continue;
        if (auto* panel = object->GetComponent<game::BasePanel>()) return panel;
    }
    return nullptr;
}

engine::GameObject* ButtonField(game::BasePanel* panel, const char* field) {
    // The field is looked up by name through the registry, from the panel's own type up through
    // its bases, so an inherited button is found too. A field that holds nothing does not end the
    // search. The field may hold a component or a GameObject; both come back as the GameObject.
    for (const engine::TypeInfo* type = engine::Registry::Instance().Find(panel->TypeName()); type; type = type->base) {
        const engine::FieldInfo* info = type->FindField(field);
        if (!info || !info->element) continue;
        engine::Object* held = info->element(panel, -1);
        if (auto* component = dynamic_cast<engine::Component*>(held)) return component->gameObject();
        if (auto* object = dynamic_cast<engine::GameObject*>(held)) return object;
    }
    return nullptr;
}

bool Pressable(engine::GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    auto* button = object->GetComponent<engine::Button>();
    // An active object without a Button component counts as pressable; only a Button that is not
    // interactable rules it out.
    return !button || button->interactable;
}

// The newest level the player may start on the page shown: locked levels cannot be pressed.
engine::GameObject* NewestOpenLevel(const game::LevelPanel& levels) {
    // Walking from the back yields the last open entry: with five buttons of which the first three
    // are interactable, the third is returned.
    for (auto it = levels.levelButtons.rbegin(); it != levels.levelButtons.rend(); ++it) {
        engine::GameObject* button = it->Get();
        if (button && button->GetComponent<engine::Button>() && Pressable(button)) return button;
    }
    return nullptr;
}

// The first-run consent dialog sits in the gate scene, not among the panels; its default is the
// button the gate scene wires to agreeing.
engine::GameObject* ConsentAgreeButton() {
    auto* gate = engine::FindObjectOfType<game::KPP>();
    if (!gate || !gate->ppView || !gate->ppView->activeInHierarchy()) return nullptr;
    for (auto* button : gate->ppView->GetComponentsInChildren<engine::Button>()) {
        // The match is on the component and operation names, so renaming either in the scene
        // leaves the keys without a target here.
        for (const auto& call : button->onClick.persistentCalls)
            if (call.component == "KPP" && call.operation == "onEnter" && Pressable(button->gameObject()))
                return button->gameObject();
    }
    return nullptr;
}

engine::GameObject* PanelButton(game::BasePanel* panel, Role role) {
    // A button that is hidden or disabled is passed over and the next name tried, so list order is
    // a preference, not a fixed choice.
    for (const char* field : role == Role::Default ? std::vector<const char*>(kDefaults.begin(), kDefaults.end())
                                                   : std::vector<const char*>(kBacks.begin(), kBacks.end())) {
        engine::GameObject* object = ButtonField(panel, field);
        if (Pressable(object)) return object;
    }
    if (auto* levels = dynamic_cast<game::LevelPanel*>(panel); levels && role == Role::Default)
        return NewestOpenLevel(*levels);
    return nullptr;
}

}  // namespace

engine::GameObject* PanelKeys::Target(std::string_view key) const {
    auto role = RoleOf(key);
    if (!role) return nullptr;
    if (game::BasePanel* panel = TopmostPanel(engine_))
        return panel->TypeName() == "GamePanel" ? nullptr : PanelButton(panel, *role);
    return *role == Role::Default ? ConsentAgreeButton() : nullptr;
}

bool PanelKeys::OnKey(std::string_view key, bool down) {
    // The press queues both pointer down and up, so the key's release has nothing left to do.
    if (!down) return false;
    engine::GameObject* target = Target(key);
    if (!target) return false;
    engine::Vec2 point = engine::ScreenCenterOf(target->rectTransform());
    engine::GameObject* topmost = engine_.Service<engine::PointerSystem>().TopmostAt(point);
    // Target does not test for cover, so a button it returns can still be refused here when
    // something else lies over its centre.
    if (!topmost || !topmost->transform()->IsChildOf(target->transform())) return false;
    auto& input = engine_.Service<engine::Input>();
    input.QueuePointerDown(kPointerId, point);
    input.QueuePointerUp(kPointerId, point);
    return true;
}

}  // namespace app
