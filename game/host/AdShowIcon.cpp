#include "game/host/AdShowIcon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/host/ClientIdeSystem.h"

namespace game {

SIREN_COMPONENT(AdShowIcon, engine::NoBase) { t.Operation("ChengeShow", &AdShowIcon::ChengeShow); }

void AdShowIcon::Start() {
    // Whoever asked, the answer sets every active widget of the kind.
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([](ChannelObj channel) {
        for (auto* widget : engine::FindObjectsOfType<AdShowIcon>()) widget->ChengeShow(channel.showAdIcon);
    }));
}

void AdShowIcon::ChengeShow(bool show) { gameObject()->SetActive(show); }

}  // namespace game
