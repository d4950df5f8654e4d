/*
 * Asks for the channel configuration on start and shows or hides the wheel entry according to the
 * channel's identity.
 */
#include "game/host/AdShowTurn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/host/ClientIdeSystem.h"

namespace game {

SIREN_COMPONENT(AdShowTurn, engine::NoBase) { t.Operation("ChengeShow", &AdShowTurn::ChengeShow); }

bool AdShowTurn::ShownOn(Channel channel) {
    return channel != Channel::oppo && channel != Channel::oppo_rpk && channel != Channel::oppo_o_rpk;
}

void AdShowTurn::Start() {
    // Whoever asked, the answer sets every active widget of the kind.
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([](ChannelObj channel) {
        // Visibility is derived from initChannel rather than read from a flag; Channel::Null, used
        // when no name was sent, counts as shown.
        for (auto* widget : engine::FindObjectsOfType<AdShowTurn>()) widget->ChengeShow(ShownOn(channel.initChannel));
    }));
}

void AdShowTurn::ChengeShow(bool show) { gameObject()->SetActive(show); }

}  // namespace game
