/*
 * Loads a scene by build position from a button operation, unless a shared flag in GameManager
 * blocks it.
 */
#include "game/level/MainMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "game/progress/GameManager.h"

namespace game {

SIREN_COMPONENT(MainMenu, engine::NoBase) { t.Operation("PlayBtnUp", &MainMenu::PlayBtnUp); }

namespace {
constexpr int kPlayScenePosition = 2;
}

void MainMenu::PlayBtnUp() {
    // A set flag blocks the press.
    if (GameManager::Instance().ismenuclickable) return;
    engine().scenes().LoadScene(kPlayScenePosition);
}

}  // namespace game
