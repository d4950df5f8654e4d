#include "game/level/LoadScene.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "game/level/LoadPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(LoadScene, engine::NoBase) {}

void PlayLoadingScreen(engine::Engine& engine, std::function<void()> then) {
    engine.time().timeScale = 1;
    auto& ui = UIManager::Instance();
    // By name: a panel type that was never shown is simply skipped. The mission message goes
    // too, or one left unconfirmed would wait over the menu and the next level's intro.
    for (const char* leftover :
         {"WinPanel", "LostPanel", "PausePanel", "LevelPanel", "MainPanel", "GamePanel", "MsgPanel"})
        ui.HidePanel(leftover);
    ui.ShowPanel<LoadPanel>();
    ui.GetPanel<LoadPanel>()->GoMain(std::move(then));
}

void LoadScene::Start() {
    engine::Engine* owner = &engine();
    PlayLoadingScreen(*owner, [owner] {
        engine::Log::Info("关卡:" + std::to_string(BrawnManager::Instance().tempLevelId));
        owner->scenes().LoadScene("GameScene");
    });
}

}  // namespace game
