/*
 * Freezes game time while the panel is shown and releases it on hiding, with the ad state
 * following both changes. Resume closes the panel through UIManager, which leads to the release,
 * while restart and home hand over to LevelRun.
 */
#include "game/level/PausePanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/level/LevelRun.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(PausePanel, BasePanel) {
    t.Field("restartBtn", &PausePanel::restartBtn);
    t.Field("homeBtn", &PausePanel::homeBtn);
    t.Field("resumeBtn", &PausePanel::resumeBtn);
    t.Operation("Restart", &PausePanel::Restart);
    t.Operation("GoHome", &PausePanel::GoHome);
    t.Operation("Resume", &PausePanel::Resume);
}

void PausePanel::Init() {
    Bind(*restartBtn, [this] { Restart(); });
    Bind(*homeBtn, [this] { GoHome(); });
    Bind(*resumeBtn, [this] { Resume(); });
}

void PausePanel::ShowPanel() {
    BasePanel::ShowPanel();
    engine().time().timeScale = 0;
    AdShow::AdPause();
}

void PausePanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    // Sets 1 instead of restoring a remembered scale, so a hide from any caller ends at normal
    // speed.
    engine().time().timeScale = 1;
    AdShow::AdInGame();
}

void PausePanel::Restart() { LevelRun::Start(engine(), BrawnManager::Instance().tempLevelId); }

// Does not reset the time scale itself; in this class only HidePanel does.
void PausePanel::GoHome() { LevelRun::GoHome(engine()); }

void PausePanel::Resume() { UIManager::Instance().HidePanel<PausePanel>(); }

}  // namespace game
