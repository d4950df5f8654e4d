#pragma once
// The falling lucky bags: from its first activation, a bag every `createSpeed` seconds from the
// start points in turn, each falling diagonally down-left and gone when it lands, while the
// seconds left count down on `timeText`. When they run out, the rain panel closes. Real time
// throughout, since the game is paused under the panel.
#include <cstdint>
#include <vector>

#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class RainAnime : public engine::Component {
public:
    // Straight-down start points of an older layout; the slanted fall does not use them.
    std::vector<engine::Ref<engine::Transform>> downPostions;
    // Start points of the slanted fall, used in turn.
    std::vector<engine::Ref<engine::Transform>> italicPostions;
    engine::Ref<engine::Text> timeText;
    // Bounds of one bag's fall time, in seconds.
    float minDownSpeed = 1.0f;
    float maxDownSpeed = 4.0f;
    // Seconds between two bags.
    float createSpeed = 0.4f;

    // Readable by scripts; the rain sets them itself.
    std::int32_t time = 20;
    std::int32_t index = 0;
    engine::Vec3 DownLine{};
    // Fall distance on each axis, in canvas world units (screen pixels).
    float DidLine = 1400.0f;
    // The slanted fall is the only one there is; layouts may still carry the switch.
    bool DownType = true;
    std::vector<engine::Ref<engine::GameObject>> buttons;

    void Start() override;

    // Destroys every bag created so far.
    void ClearBtn();
    // Ends the rain where it stands: no more bags, no more countdown, none left on screen.
    void StopRain();

private:
    engine::Coroutine Bags();
    engine::Coroutine Countdown();
    engine::GameObject* CreateBag();
};

}  // namespace game
