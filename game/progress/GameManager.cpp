/*
 * Looks the shared flags up in the currently running engine.
 */
#include "game/progress/GameManager.h"

#include "engine/core/Engine.h"

namespace game {

GameManager& GameManager::Instance() { return engine::Engine::Current().Service<GameManager>(); }

}  // namespace game
