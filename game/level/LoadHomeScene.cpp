/*
 * Plays the shared loading screen as soon as its scene starts, then loads the menu.
 */
#include "game/level/LoadHomeScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "game/level/LoadScene.h"

namespace game {

SIREN_COMPONENT(LoadHomeScene, engine::NoBase) {}

void LoadHomeScene::Start() {
    // The callback holds the engine rather than this component, so it does not depend on the
    // component when it runs.
    engine::Engine* owner = &engine();
    PlayLoadingScreen(*owner, [owner] { owner->scenes().LoadScene("MainScene"); });
}

}  // namespace game
