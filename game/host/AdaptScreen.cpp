/*
 * Requests the channel configuration on start and narrows the assigned rectangle by its safeSize.
 */
#include "game/host/AdaptScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "game/host/ClientIdeSystem.h"

namespace game {

void AdaptScreen::Start() {
    // The answer may come after this component is gone.
    engine::Ref<AdaptScreen> self(this);
    ClientIdeSystem::Control("onChannelInfo", ChannelCallback([self](ChannelObj channel) {
                                 if (self) self->Apply(channel);
                             }));
}

void AdaptScreen::Apply(const ChannelObj& channel) {
    width = channel.safeSize;
    if (!formTransForm) return;
    auto inset = static_cast<float>(channel.safeSize);
    // The right edge moves inward by a negative offset: a safeSize of 40 gives -40 here and 40 on
    // the left. Both vertical offsets become 0.
    formTransForm->SetOffsetMax({-inset, 0});
    formTransForm->SetOffsetMin({inset, 0});
}

SIREN_COMPONENT(AdaptScreen, engine::NoBase) { t.Field("formTransForm", &AdaptScreen::formTransForm); }

}  // namespace game
