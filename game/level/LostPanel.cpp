/*
 * Ties the losing panel to sound, ads, host and level control. Both buttons end in LevelRun, and
 * showing or hiding the panel switches the ad state.
 */
#include "game/level/LostPanel.h"

#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/level/LevelRun.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"

namespace game {

SIREN_COMPONENT(LostPanel, BasePanel) {
    t.Field("restartBtn", &LostPanel::restartBtn);
    t.Field("homeBtn", &LostPanel::homeBtn);
    t.Operation("Restart", &LostPanel::Restart);
    t.Operation("GoHome", &LostPanel::GoHome);
}

namespace {
constexpr std::int32_t kLostOperateMoment = 4;
}

void LostPanel::Init() {
    Bind(*restartBtn, [this] { Restart(); });
    Bind(*homeBtn, [this] { GoHome(); });
}

void LostPanel::ShowPanel() {
    BasePanel::ShowPanel();
    BKMusic::Instance().PlaySound(kSound);
    AdShow::AdLost();
    ClientIdeSystem::Control("onReqOperate", kLostOperateMoment);
}

// The ad state changes as soon as the hide is requested; it does not wait for `cellBack`.
void LostPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdInGame();
}

// The level id is read at the press, so nothing has to be handed to the panel when it is shown.
void LostPanel::Restart() { LevelRun::Start(engine(), BrawnManager::Instance().tempLevelId); }

void LostPanel::GoHome() { LevelRun::GoHome(engine()); }

}  // namespace game
