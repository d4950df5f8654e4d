/*
 * Prepares the start scene once, when its component starts.
 */
#include "game/level/StartScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/ui/BKMusic.h"
#include "game/ui/StartPanel.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(StartScene, engine::NoBase) {}

void StartScene::Start() {
    // A pause sets the time scale to 0, so it is put back here before the panel opens.
    engine().time().timeScale = 1;
    BKMusic::Instance().PlayMusic("Sounds/BGM");
    UIManager::Instance().ShowPanel<StartPanel>();
}

}  // namespace game
