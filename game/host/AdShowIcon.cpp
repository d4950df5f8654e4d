/*
 * Asks for the channel configuration on start and shows or hides the icon entry by its showAdIcon
 * flag.
 */
#include "game/host/AdShowIcon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/ui/BKMusic.h"

namespace game {

SIREN_COMPONENT(AdShowIcon, engine::NoBase) {
    t.Operation("ChengeShow", &AdShowIcon::ChengeShow).Operation("OpenMoreGames", &AdShowIcon::OpenMoreGames);
}

void AdShowIcon::Start() {
    // Whoever asked, the answer sets every active widget of the kind.
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([](ChannelObj channel) {
        // The search finds active widgets only, so an entry hidden by one answer is not shown
        // again by the next.
        for (auto* widget : engine::FindObjectsOfType<AdShowIcon>()) widget->ChengeShow(channel.showAdIcon);
    }));
}

void AdShowIcon::ChengeShow(bool show) { gameObject()->SetActive(show); }

void AdShowIcon::OpenMoreGames() {
    AdShow::AdMore();
    BKMusic::Instance().PlaySound("Sounds/Button");
}

}  // namespace game
