/*
 * Lets the first result shown keep the screen, by testing the active state of both panels before
 * showing one.
 */
#include "game/level/ResultPanels.h"

#include "game/level/LostPanel.h"
#include "game/level/WinPanel.h"
#include "game/ui/UIManager.h"

namespace game::ResultPanels {

namespace {
// Both panels are fetched before either is tested, and both are dereferenced unchecked, so
// GetPanel has to deliver them.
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

bool AnyUp() {
    auto& ui = UIManager::Instance();
    // Find may return null here, which counts as not up.
    for (const char* key : {"WinPanel", "LostPanel"})
        if (BasePanel* panel = ui.Find(key); panel && panel->gameObject()->activeSelf()) return true;
    return false;
}

}  // namespace game::ResultPanels
