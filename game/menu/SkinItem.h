#pragma once
// One offer of the vehicle shop: its price, and which of buy, use or the in-use marker shows.
#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class SkinItem : public engine::Component {
public:
    // The vehicle's number: its index in the shop's offers and in the level's vehicle list.
    int id = 0;
    int price = 0;
    // Last state shown: 0 not owned, 1 owned, 2 driven.
    int state = 0;
    engine::Ref<engine::GameObject> priceObj;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Button> buyBtn;
    engine::Ref<engine::Button> UseBtn;
    // A marker only; it has no click handler.
    engine::Ref<engine::Button> UsedBtn;

    void Awake() override;
    // Values other than 0, 1 and 2 leave the controls as they are.
    void UpdateState(int state);
};

}  // namespace game
