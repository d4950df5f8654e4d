/*
 * Closes a won run: showing the panel plays the sound, records progress, switches the ad and
 * reports the win to the host. The three buttons then hand over to LevelRun, using the level id
 * that stays in BrawnManager from when the level was chosen.
 */
#include "game/level/WinPanel.h"

#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/level/LevelRun.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"

namespace game {

SIREN_COMPONENT(WinPanel, BasePanel) {
    t.Field("nextBtn", &WinPanel::nextBtn);
    t.Field("restartBtn", &WinPanel::restartBtn);
    t.Field("homeBtn", &WinPanel::homeBtn);
    t.Operation("Next", &WinPanel::Next);
    t.Operation("Restart", &WinPanel::Restart);
    t.Operation("GoHome", &WinPanel::GoHome);
}

namespace {
constexpr std::int32_t kWinOperateMoment = 3;
}

void WinPanel::Init() {
    Bind(*nextBtn, [this] { Next(); });
    Bind(*restartBtn, [this] { Restart(); });
    Bind(*homeBtn, [this] { GoHome(); });
}

void WinPanel::ShowPanel() {
    BasePanel::ShowPanel();
    BKMusic::Instance().PlaySound(kSound);
    auto& progress = BrawnManager::Instance();
    // Only a win on the newest level unlocks another: with 3 levels open, winning level 3 calls
    // NextLevel, while replaying level 2 changes nothing.
    if (progress.tempLevelId >= progress.Levels()) progress.NextLevel();
    AdShow::AdWin();
    ClientIdeSystem::Control("onReqOperate", kWinOperateMoment);
}

void WinPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdInGame();
}

// tempLevelId still names the level just won; LevelAfter decides which one follows it.
void WinPanel::Next() { LevelRun::Start(engine(), LevelRun::LevelAfter(BrawnManager::Instance().tempLevelId)); }

void WinPanel::Restart() { LevelRun::Start(engine(), BrawnManager::Instance().tempLevelId); }

void WinPanel::GoHome() { LevelRun::GoHome(engine()); }

}  // namespace game
