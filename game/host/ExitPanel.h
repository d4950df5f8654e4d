#pragma once
// The exit confirmation. Only channels that ask for one (showExit) get to see it; everywhere else
// opening it quits at once.
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class ExitPanel : public BasePanel {
public:
    engine::Ref<engine::Button> noBtn;
    engine::Ref<engine::Button> yesBtn;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void ExitGame();
};

}  // namespace game
