/*
 * Asks the UI manager for FDYPanel from Start, and does nothing after that.
 */
#include "game/level/FDYScene.h"

#include "engine/core/Registry.h"
#include "game/host/FDYPanel.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(FDYScene, engine::NoBase) {}

void FDYScene::Start() { UIManager::Instance().ShowPanel<FDYPanel>(); }

}  // namespace game
