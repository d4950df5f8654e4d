#pragma once
// The level list on pages, with a lock over every level not yet playable. Starting a level costs
// one stamina point; without stamina the stamina panel opens instead. The template binds the
// level buttons (each with its own 1-based number), the page arrows and the unlock button.
#include <functional>
#include <vector>

#include "engine/canvas/Button.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/ui/BasePanel.h"

namespace game {

class LevelPanel : public BasePanel {
public:
    // Entry i is the button of level i + 1; its second child is the lock overlay.
    std::vector<engine::Ref<engine::GameObject>> levelButtons;
    // Exactly one is visible; the template shows the first.
    std::vector<engine::Ref<engine::GameObject>> pages;
    engine::Ref<engine::Button> CloseBtn;
    int pageIndex = 0;

    void Init() override;
    void ShowPanel() override;
    void HidePanel(std::function<void()> cellBack) override;

    // Does not check the number against the unlocked count: locked buttons cannot be clicked.
    void GetClickLevelID(int levelID);
    void LockLevels();
    // Also run by the unlock panel after a level was unlocked by video.
    void SetUnLockingStatus();
    void UnLocked();
    void PagePrev();
    void PageNext();

private:
    void ShowPage();
};

}  // namespace game
