#include "game/level/ResultPanels.h"

#include "game/level/LostPanel.h"
#include "game/level/WinPanel.h"
#include "game/ui/UIManager.h"

namespace game::ResultPanels {

namespace {
bool EitherUp() {
    auto& ui = UIManager::Instance();
    WinPanel* win = ui.GetPanel<WinPanel>();
    LostPanel* lost = ui.GetPanel<LostPanel>();
    return win->gameObject()->activeSelf() || lost->gameObject()->activeSelf();
}
}  // namespace

void ShowWinIfNoneUp() {
    if (!EitherUp()) UIManager::Instance().ShowPanel<WinPanel>();
}

void ShowLostIfNoneUp() {
    if (!EitherUp()) UIManager::Instance().ShowPanel<LostPanel>();
}

}  // namespace game::ResultPanels
