#pragma once
// The lucky wheel entry: hidden on the oppo channels, shown everywhere else.
#include "engine/core/Component.h"
#include "game/host/ChannelObj.h"

namespace game {

class AdShowTurn : public engine::Component {
public:
    // Asks for the channel configuration; the answer sets every active AdShowTurn, not only this one.
    void Start() override;
    void ChengeShow(bool show);

    static bool ShownOn(Channel channel);
};

}  // namespace game
