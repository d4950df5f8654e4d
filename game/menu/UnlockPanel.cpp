#include "game/menu/UnlockPanel.h"

#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/menu/LevelPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(UnlockPanel, BasePanel) {
    t.Field("unLockBtn", &UnlockPanel::unLockBtn);
    t.Field("closeBtn", &UnlockPanel::closeBtn);
    t.Operation("UnLockLevel", &UnlockPanel::UnLockLevel);
}

void UnlockPanel::Init() {
    Bind(*closeBtn, [] { UIManager::Instance().HidePanel<UnlockPanel>(); });
    engine::Ref<UnlockPanel> self = this;
    // The click sound comes first here, before the video takes over the screen.
    Bind(*unLockBtn, [self] { if (self) self->UnLockLevel(); }, Click::First);
}

void UnlockPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

void UnlockPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

void UnlockPanel::UnLockLevel() {
    ClientIdeSystem::Control("ADShowVideo", "unLock", true, VideoCallback(&OnVideo));
}

void UnlockPanel::OnVideo(bool watched) {
    if (!watched) {
        AdShow::AdAlert("解锁关卡失败!", "Unlock level failed!");
        return;
    }
    BrawnManager::Instance().NextLevel();
    // Without an open level select this makes a hidden one; its locks are rebuilt when shown.
    UIManager::Instance().GetPanel<LevelPanel>()->SetUnLockingStatus();
    UIManager::Instance().HidePanel<UnlockPanel>();
    AdShow::AdAlert("恭喜成功解锁下一关卡!", "Congratulations on successfully unlocking the next level!");
}

}  // namespace game
