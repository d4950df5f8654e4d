#pragma once
// Unlocks the next level at once for a reward video: no coins, no stamina, and no upper bound.
#include <functional>

#include "engine/canvas/Button.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class UnlockPanel : public BasePanel {
public:
    engine::Ref<engine::Button> unLockBtn;
    engine::Ref<engine::Button> closeBtn;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    void UnLockLevel();
    // The video's outcome. It reaches the panels through the manager only, so an answer that
    // comes after this panel was closed still unlocks.
    static void OnVideo(bool watched);
};

}  // namespace game
