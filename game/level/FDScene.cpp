/*
 * Asks the UI manager for FDPanel from Start, and does nothing after that.
 */
#include "game/level/FDScene.h"

#include "engine/core/Registry.h"
#include "game/host/FDPanel.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(FDScene, engine::NoBase) {}

void FDScene::Start() { UIManager::Instance().ShowPanel<FDPanel>(); }

}  // namespace game
