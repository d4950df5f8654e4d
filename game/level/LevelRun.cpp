/*
 * Moves from a level run to another level or to the menu, restoring normal speed before requesting
 * the loading scene.
 */
#include "game/level/LevelRun.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/host/AdShow.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/UIManager.h"

namespace game::LevelRun {

// With ten levels, 3 gives 4 and 10 wraps to 1.
int LevelAfter(int won) { return won >= kLevelCount ? 1 : won + 1; }

void Start(engine::Engine& engine, int level) {
    auto& progress = BrawnManager::Instance();
    if (progress.Brawns() <= 0) {
        UIManager::Instance().ShowPanel("BrawnPanel");
        return;
    }
    engine.time().timeScale = 1;
    progress.Brawns(progress.Brawns() - 1);
    // Set before the load because GameController reads it when the level scene starts.
    progress.tempLevelId = level;
    engine.scenes().LoadScene("LoadScene");
    AdShow::AdInGame();
}

void GoHome(engine::Engine& engine) {
    engine.time().timeScale = 1;
    engine.scenes().LoadScene("LoadHomeScene");
    AdShow::AdHome();
}

}  // namespace game::LevelRun
