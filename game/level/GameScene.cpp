#include "game/level/GameScene.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/host/ClientIdeSystem.h"
#include "game/level/GameController.h"
#include "game/level/GamePanel.h"
#include "game/level/LostPanel.h"
#include "game/level/VehicleHudInput.h"
#include "game/level/VehicleSounds.h"
#include "game/level/WinPanel.h"
#include "game/level/collisionscript.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(GameScene, engine::NoBase) {}

namespace {
constexpr float kOperateDelay = 1.0f;  // game time
constexpr std::int32_t kLevelOperateMoment = 2;
constexpr const char* kTheme = "Sounds/DriveMusic";
// The one-shots of a run that no template of the level names: read from disk here, behind the
// loading screen, not in the frame of the pickup, the last seconds or the finish.
constexpr const char* kRunSounds[] = {collisionscript::kPickupSound, collisionscript::kDeliverySound,
                                      GameController::kTickSound,     VehicleSounds::kThump,
                                      VehicleHudInput::kEngineStartSound, WinPanel::kSound,
                                      LostPanel::kSound};
}  // namespace

void GameScene::Awake() {
    auto& ui = UIManager::Instance();
    ui.ShowPanel<GamePanel>();
    // The run's end is built now too, hidden: reading and building a result panel took the
    // finish line's frame tens of milliseconds and thousands of allocations.
    ui.GetPanel<WinPanel>();
    ui.GetPanel<LostPanel>();
    for (const char* sound : kRunSounds) engine::LoadClip(sound);
}

void GameScene::Start() {
    Invoke([] { ClientIdeSystem::Control("onReqOperate", kLevelOperateMoment); }, kOperateDelay);
    if (auto* music = BKMusic::instance().Get()) music->PlayTheme(kTheme);
}

}  // namespace game
