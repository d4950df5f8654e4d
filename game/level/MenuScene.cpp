#include "game/level/MenuScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/host/ClientIdeSystem.h"
#include "game/menu/MainPanel.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(MenuScene, engine::NoBase) {}

namespace {
constexpr float kOperateDelay = 0.5f;  // game time
constexpr std::int32_t kMenuOperateMoment = 1;
// The theme the start scene began; back from a level the menu has it again.
constexpr const char* kTheme = "Sounds/BGM";
}  // namespace

void MenuScene::Start() {
    engine().time().timeScale = 1;
    UIManager::Instance().ShowPanel<MainPanel>();
    Invoke([] { ClientIdeSystem::Control("onReqOperate", kMenuOperateMoment); }, kOperateDelay);
    if (auto* music = BKMusic::instance().Get()) music->PlayTheme(kTheme);
}

}  // namespace game
