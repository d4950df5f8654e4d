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
    noBtn->onClick.AddListener([] {
        UIManager::Instance().HidePanel<LogoutPanel>();
        BKMusic::Instance().PlaySound("Sounds/Button");
    });
    yesBtn->onClick.AddListener([] {
        AdShow::AdLogout();
        BKMusic::Instance().PlaySound("Sounds/Button");
    });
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
