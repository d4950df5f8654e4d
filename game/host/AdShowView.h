#pragma once
// The info strip: privacy policy, more games and logout buttons and the support e-mail line,
// each shown only where the channel configuration asks for it.
#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/host/ChannelObj.h"

namespace game {

class AdShowView : public engine::Component {
public:
    engine::Ref<engine::Camera> iconCamera;
    engine::Ref<engine::Button> policyButton;
    engine::Ref<engine::Button> moreButton;
    engine::Ref<engine::Button> resButton;
    engine::Ref<engine::Text> emailText;

    void Start() override;
    void OnChannelInfo(const ChannelObj& channel);

    void OnClickPolicyButton();
    void OnClickMoreButton();
    // The strip's logout button asks for confirmation first.
    void OnClickResButton();
};

}  // namespace game
