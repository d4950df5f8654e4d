#pragma once
// Insets a UI rectangle by the channel's horizontal safe area, on the left and on the right.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/host/ChannelObj.h"

namespace game {

class AdaptScreen : public engine::Component {
public:
    engine::Ref<engine::RectTransform> formTransForm;

    void Start() override;

    // The answer to "onChannelInfo".
    void Apply(const ChannelObj& channel);

protected:
    std::int32_t hight = 0;
    // The last inset applied.
    std::int32_t width = 0;

private:
    [[maybe_unused]] bool IsPortrait = false;
};

}  // namespace game
