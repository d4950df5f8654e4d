/*
 * Lets the player pick a level from several pages of buttons. Init locks every button and then
 * opens as many as BrawnManager counts as unlocked. A click on a level spends one brawn, stores
 * the chosen id and loads the loading scene. The arrows cycle through the pages, with pageIndex as
 * the shared state.
 */
#include "game/menu/LevelPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/host/AdShow.h"
#include "game/menu/UnlockPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(LevelPanel, BasePanel) {
    t.Field("levelButtons", &LevelPanel::levelButtons);
    t.Field("pages", &LevelPanel::pages);
    t.Field("CloseBtn", &LevelPanel::CloseBtn);
    t.Field("pageIndex", &LevelPanel::pageIndex);
    t.Operation("GetClickLevelID", &LevelPanel::GetClickLevelID);
    t.Operation("LockLevels", &LevelPanel::LockLevels);
    t.Operation("SetUnLockingStatus", &LevelPanel::SetUnLockingStatus);
    t.Operation("UnLocked", &LevelPanel::UnLocked);
    t.Operation("PagePrev", &LevelPanel::PagePrev);
    t.Operation("PageNext", &LevelPanel::PageNext);
}

namespace {

constexpr int kLockOverlay = 1;  // child index under each level button

void ShowLocked(engine::GameObject* levelButton, bool locked) {
    if (!levelButton) return;
    // Making the button non-interactable is what keeps a locked level from being chosen, since
    // GetClickLevelID does not look at the lock itself.
    if (auto* button = levelButton->GetComponent<engine::Button>()) button->SetInteractable(!locked);
    auto* transform = levelButton->transform();
    // A button without a second child simply has no overlay to switch.
    if (transform->childCount() > kLockOverlay) transform->GetChild(kLockOverlay)->gameObject()->SetActive(locked);
}

}  // namespace

void LevelPanel::Init() {
    Bind(*CloseBtn, [] { UIManager::Instance().HidePanel<LevelPanel>(); }, Click::Silent);
    // Lock first, then unlock: the other order would cover the open levels again.
    LockLevels();
    SetUnLockingStatus();
    // Only the index is set here, so the layout must start with page 0 visible.
    pageIndex = 0;
}

void LevelPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdLevelChoose();
}

void LevelPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

void LevelPanel::GetClickLevelID(int levelID) {
    auto& store = BrawnManager::Instance();
    // With no brawns left the player is sent to the panel that gives more, and no level is stored
    // or loaded.
    if (store.Brawns() <= 0) {
        UIManager::Instance().ShowPanel("BrawnPanel");
        return;
    }
    store.Brawns(store.Brawns() - 1);
    // Stored before the scene load because the id has to outlive this panel; the win panel reads
    // it later for its restart and next buttons.
    store.tempLevelId = levelID;
    engine().scenes().LoadScene("LoadScene");
    BKMusic::Instance().PlaySound("Sounds/Button");
}

void LevelPanel::LockLevels() {
    for (auto& levelButton : levelButtons) ShowLocked(levelButton.Get(), true);
}

void LevelPanel::SetUnLockingStatus() {
    // The count passes the last button once level 10 is won, and every video unlock adds one.
    const int unlocked = BrawnManager::Instance().Levels();
    // The smaller of the two counts ends the loop: with 12 unlocked and 10 buttons, it stops after
    // index 9.
    for (int i = 0; i < unlocked && i < static_cast<int>(levelButtons.size()); ++i)
        ShowLocked(levelButtons[static_cast<size_t>(i)].Get(), false);
}

void LevelPanel::UnLocked() { UIManager::Instance().ShowPanel<UnlockPanel>(); }

void LevelPanel::PageNext() {
    const int count = static_cast<int>(pages.size());
    // Wraps at the end: with 2 pages, index 0 goes to 1 and index 1 back to 0.
    pageIndex = pageIndex + 1 < count ? pageIndex + 1 : 0;
    ShowPage();
}

void LevelPanel::PagePrev() {
    const int count = static_cast<int>(pages.size());
    // Wraps at the start: with 2 pages, index 0 goes to 1.
    pageIndex = pageIndex - 1 >= 0 ? pageIndex - 1 : count - 1;
    ShowPage();
}

void LevelPanel::ShowPage() {
    // Every page is set, not just the old and new ones, so exactly the page at pageIndex ends up
    // active.
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        if (auto* page = pages[static_cast<size_t>(i)].Get()) page->SetActive(i == pageIndex);
    AdShow::AdCom();
}

}  // namespace game
