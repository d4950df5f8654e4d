#pragma once
// Shown when the rescue is complete: unlocks the next level when the highest unlocked one was
// won, and offers the next level, a restart and the way home.
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class WinPanel : public BasePanel {
public:
    engine::Ref<engine::Button> nextBtn;
    engine::Ref<engine::Button> restartBtn;
    engine::Ref<engine::Button> homeBtn;

    static constexpr const char* kSound = "Sounds/Win";

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void Next();
    void Restart();
    void GoHome();
};

}  // namespace game
