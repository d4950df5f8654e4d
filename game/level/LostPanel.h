#pragma once
// Shown when the countdown runs out or the vehicle leaves the road: a restart or the way home.
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class LostPanel : public BasePanel {
public:
    engine::Ref<engine::Button> restartBtn;
    engine::Ref<engine::Button> homeBtn;

    static constexpr const char* kSound = "Sounds/Lost";

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void Restart();
    void GoHome();
};

}  // namespace game
