/*
 * Ties the logout panel's visibility to the ad calls: showing it ends with AdShow::AdCom() and
 * hiding it with AdShow::AdHome(), each after the base class has done its part.
 */
#include "game/host/LogoutPanel.h"

#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(LogoutPanel, BasePanel) {
    t.Field("noBtn", &LogoutPanel::noBtn);
    t.Field("yesBtn", &LogoutPanel::yesBtn);
    t.Operation("LogoutGame", &LogoutPanel::LogoutGame);
}

void LogoutPanel::Init() {
    // Neither handler captures the panel, so no pointer to it is left in them.
    Bind(*noBtn, [] { UIManager::Instance().HidePanel<LogoutPanel>(); });
    Bind(*yesBtn, [] { AdShow::AdLogout(); });
}

void LogoutPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

void LogoutPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

void LogoutPanel::LogoutGame() { AdShow::AdLogout(); }

}  // namespace game
