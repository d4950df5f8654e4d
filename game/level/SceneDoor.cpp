/*
 * Turns a button press into a scene change and decides each frame whether the button may be seen.
 * Awake connects the press to Open, and Update compares the button's state with the panels that
 * UIManager holds.
 */
#include "game/level/SceneDoor.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(SceneDoor, engine::NoBase) {
    t.Field("button", &SceneDoor::button);
    t.Field("scene", &SceneDoor::scene);
    t.Field("hidePanel", &SceneDoor::hidePanel);
    t.Field("onlyOverPanel", &SceneDoor::onlyOverPanel);
    t.Operation("Open", &SceneDoor::Open);
}

void SceneDoor::Awake() {
    engine::Ref<SceneDoor> self = this;
    if (button)
        button->onClick.AddListener([self] {
            // The listener belongs to the button, so it checks that the door still exists.
            if (self) self->Open();
        });
}

void SceneDoor::Update() {
    // Without a panel name the button's visibility is left alone.
    if (!button || onlyOverPanel.empty()) return;
    const bool shown = OnlyPanelUp();
    if (button->gameObject()->activeSelf() != shown) button->gameObject()->SetActive(shown);
}

void SceneDoor::Open() {
    auto& ui = UIManager::Instance();
    if (!hidePanel.empty() && ui.Find(hidePanel)) ui.HidePanel(hidePanel);
    engine().scenes().LoadScene(scene);
    BKMusic::Instance().PlaySound("Sounds/Button");
}

// Counts panels active in the hierarchy, skipping empty entries. The named panel alone gives true;
// with a second one up the count is 2 and the answer false.
bool SceneDoor::OnlyPanelUp() const {
    int up = 0;
    bool mine = false;
    for (const auto& [key, panel] : UIManager::Instance().panelDic) {
        if (!panel || !panel->gameObject()->activeInHierarchy()) continue;
        ++up;
        mine = mine || key == onlyOverPanel;
    }
    return mine && up == 1;
}

}  // namespace game
