/*
 * Both buttons end in HidePanel, and OK asks the host for its side card first. Init dereferences
 * both button references, so the layout must have set them.
 */
#include "game/host/SidebarPanel.h"

#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(SidebarPanel, BasePanel) {
    t.Field("okBtm", &SidebarPanel::okBtm);
    t.Field("closeBtn", &SidebarPanel::closeBtn);
}

void SidebarPanel::Init() {
    Bind(*okBtm, [] {
        AdShow::AdSideBar();
        UIManager::Instance().HidePanel<SidebarPanel>();
    });
    Bind(*closeBtn, [] { UIManager::Instance().HidePanel<SidebarPanel>(); });
}

// Every showing also makes the AdInGame call, after the base class has shown the panel.
void SidebarPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdInGame();
}

void SidebarPanel::HidePanel(std::function<void()> cellBack) { BasePanel::HidePanel(std::move(cellBack)); }

}  // namespace game
