/*
 * Connects the heads-up buttons to what they control. Init adds the listeners: pause and settings
 * open their panels with a click sound, while the driving buttons write into three plain floats
 * that the vehicle polls. Showing and hiding switch the object on and off at once.
 */
#include "game/level/GamePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/level/PausePanel.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(GamePanel, BasePanel) {
    t.Field("pauseBtn", &GamePanel::pauseBtn);
    t.Field("settingBtn", &GamePanel::settingBtn);
    t.Field("leftBtn", &GamePanel::leftBtn);
    t.Field("rightBtn", &GamePanel::rightBtn);
    t.Field("gasBtn", &GamePanel::gasBtn);
    t.Field("brakeBtn", &GamePanel::brakeBtn);
    t.Field("time", &GamePanel::time);
    t.Field("gasInput", &GamePanel::gasInput);
    t.Field("brakeInput", &GamePanel::brakeInput);
    t.Field("steerInput", &GamePanel::steerInput);
}

void GamePanel::Init() {
    pauseBtn->onPointerDown.AddListener([] {
        UIManager::Instance().ShowPanel<PausePanel>();
        BKMusic::Instance().PlaySound("Sounds/Button");
    });
    settingBtn->onPointerDown.AddListener([] {
        UIManager::Instance().ShowPanel("SettingPanel");
        BKMusic::Instance().PlaySound("Sounds/Button");
    });
    // Left and right share one value, so the later event wins: left then right gives 1, and
    // releasing either gives 0.
    WireDriving(leftBtn.Get(), steerInput, -1);
    WireDriving(rightBtn.Get(), steerInput, 1);
    WireDriving(gasBtn.Get(), gasInput, 1);
    WireDriving(brakeBtn.Get(), brakeInput, 1);
}

// The listeners keep a reference to the float, not a copy, so value must outlive the button's
// listeners; the callers pass members of this panel. The pressed amount is copied.
void GamePanel::WireDriving(GameButton* button, float& value, float pressed) {
    button->onPointerDown.AddListener([&value, pressed] {
        value = pressed;
        AdShow::AdInGame();
    });
    button->onPointerUp.AddListener([&value] {
        value = 0;
        AdShow::AdInGame();
    });
}

void GamePanel::ShowPanel() { gameObject()->SetActive(true); }

void GamePanel::HidePanel(std::function<void()> cellBack) {
    // Switched off before the base runs, so the panel is gone from the screen whatever the base
    // does before calling back.
    gameObject()->SetActive(false);
    BasePanel::HidePanel(std::move(cellBack));
}

}  // namespace game
