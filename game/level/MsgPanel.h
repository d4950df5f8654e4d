#pragma once
// The mission message at the end of the intro. It stays until the player confirms it; the
// countdown and the vehicle run on meanwhile.
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class MsgPanel : public BasePanel {
public:
    engine::Ref<engine::Text> message;
    engine::Ref<engine::Button> okBtm;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;
};

}  // namespace game
