#pragma once
// The popup on the privacy gate with the full policy text, which the host supplies.
#include <string>

#include "engine/canvas/ScrollRect.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class KPPDetails : public engine::Component {
public:
    engine::Ref<engine::Text> contetText;
    engine::Ref<engine::GameObject> View;
    engine::Ref<engine::ScrollRect> scrollView;

    // Opens once the host has sent the text; never when it does not answer.
    void show();
    void hide();

    // "-1" is the host's "no text": the popup opens with what it held before.
    void OnPolicyText(const std::string& text);
};

}  // namespace game
