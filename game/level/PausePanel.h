#pragma once
// The pause menu over a running level: game time stands still while it is open (its own show
// and the slide of its hide run on real time). Offers restart, home and resume.
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class PausePanel : public BasePanel {
public:
    engine::Ref<engine::Button> restartBtn;
    engine::Ref<engine::Button> homeBtn;
    engine::Ref<engine::Button> resumeBtn;

    void Init() override;
    void ShowPanel() override;
    // Game time runs again at once, before the hide has ended.
    void HidePanel(std::function<void()> cellBack) override;

    void Restart();
    void GoHome();
    void Resume();
};

}  // namespace game
