#include "game/level/MenuScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/host/ClientIdeSystem.h"
#include "game/menu/MainPanel.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(MenuScene, engine::NoBase) {}

namespace {
constexpr float kOperateDelay = 0.5f;  // game time
constexpr std::int32_t kMenuOperateMoment = 1;
}  // namespace

void MenuScene::Start() {
    engine().time().timeScale = 1;
    UIManager::Instance().ShowPanel<MainPanel>();
    Invoke([] { ClientIdeSystem::Control("onReqOperate", kMenuOperateMoment); }, kOperateDelay);
}

}  // namespace game
