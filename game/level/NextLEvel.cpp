/*
 * Requests an asynchronous scene load from Start and keeps no handle to follow its progress.
 */
#include "game/level/NextLEvel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"

namespace game {

SIREN_COMPONENT(NextLEvel, engine::NoBase) {}

namespace {
constexpr int kNextScenePosition = 1;
}

void NextLEvel::Start() { engine().scenes().LoadSceneAsync(kNextScenePosition); }

}  // namespace game
