#pragma once
// The heads-up panel of a level run: pause and settings, the countdown, and the four driving
// controls whose values the vehicle reads at every physics step. Each value is what the latest
// press or release of its controls made it; held controls are not counted.
#include <functional>

#include "engine/canvas/Text.h"
#include "engine/core/Object.h"
#include "game/level/GameButton.h"
#include "game/ui/BasePanel.h"

namespace game {

class GamePanel : public BasePanel {
public:
    engine::Ref<GameButton> pauseBtn;
    engine::Ref<GameButton> settingBtn;
    engine::Ref<GameButton> leftBtn;
    engine::Ref<GameButton> rightBtn;
    engine::Ref<GameButton> gasBtn;
    engine::Ref<GameButton> brakeBtn;
    engine::Ref<engine::Text> time;
    float gasInput = 0;
    float brakeInput = 0;
    float steerInput = 0;

    void Init() override;
    // At once, without the base fade-in: the controls are there from the first frame.
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

private:
    void WireDriving(GameButton* button, float& value, float pressed);
};

}  // namespace game
