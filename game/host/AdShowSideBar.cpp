/*
 * Asks for the channel configuration on start, shows or hides the side card entry by showSideCard,
 * and opens SidebarPanel on a press.
 */
#include "game/host/AdShowSideBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/host/ClientIdeSystem.h"
#include "game/host/SidebarPanel.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(AdShowSideBar, engine::NoBase) {
    t.Operation("ChengeShow", &AdShowSideBar::ChengeShow).Operation("OpenSideCard", &AdShowSideBar::OpenSideCard);
}

void AdShowSideBar::Start() {
    // Whoever asked, the answer sets every active widget of the kind.
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([](ChannelObj channel) {
        // The callback captures no widget, so it still works when the one that asked is gone;
        // entries already inactive are not found.
        for (auto* widget : engine::FindObjectsOfType<AdShowSideBar>()) widget->ChengeShow(channel.showSideCard);
    }));
}

void AdShowSideBar::ChengeShow(bool show) { gameObject()->SetActive(show); }

void AdShowSideBar::OpenSideCard() {
    UIManager::Instance().ShowPanel<SidebarPanel>();
    BKMusic::Instance().PlaySound("Sounds/Button");
}

}  // namespace game
