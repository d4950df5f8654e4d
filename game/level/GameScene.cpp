#include "game/level/GameScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/host/ClientIdeSystem.h"
#include "game/level/GamePanel.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(GameScene, engine::NoBase) {}

namespace {
constexpr float kOperateDelay = 1.0f;  // game time
constexpr std::int32_t kLevelOperateMoment = 2;
constexpr const char* kTheme = "Sounds/DriveMusic";
}  // namespace

void GameScene::Awake() { UIManager::Instance().ShowPanel<GamePanel>(); }

void GameScene::Start() {
    Invoke([] { ClientIdeSystem::Control("onReqOperate", kLevelOperateMoment); }, kOperateDelay);
    if (auto* music = BKMusic::instance().Get()) music->PlayTheme(kTheme);
}

}  // namespace game
