/*
 * Offers brawns in return for a reward video. The free button asks the host for the video, and the
 * host's answer comes back through OnVideo, which pays out, refreshes the main panel and closes
 * this one. Showing and hiding the panel also switch the ad placement.
 */
#include "game/menu/BrawnPanel.h"

#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/menu/MainPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(BrawnPanel, BasePanel) {
    t.Field("noBtn", &BrawnPanel::noBtn);
    t.Field("freeBtn", &BrawnPanel::freeBtn);
    t.Operation("GetBrawn", &BrawnPanel::GetBrawn);
}

namespace {
// The success message in OnVideo spells out this amount, so the two must change together.
constexpr int kRewardBrawns = 10;
}

void BrawnPanel::Init() {
    Bind(*noBtn, [] { UIManager::Instance().HidePanel<BrawnPanel>(); });
    engine::Ref<BrawnPanel> self = this;
    // The click holds a Ref instead of a bare this, so it does nothing once the panel is gone.
    Bind(*freeBtn, [self] { if (self) self->GetBrawn(); });
}

void BrawnPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

void BrawnPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

void BrawnPanel::GetBrawn() { ClientIdeSystem::Control("ADShowVideo", "Brawns", true, VideoCallback(&OnVideo)); }

void BrawnPanel::OnVideo(bool watched) {
    // Without a full view nothing is paid and the panel stays open for another try.
    if (!watched) {
        AdShow::AdAlert("领取体力失败!", "Failed to collect brawns!");
        return;
    }
    // Rewards go past the refill maximum of 10.
    BrawnManager::Instance().AddBrawns(kRewardBrawns);
    // During a level there is no main menu: this makes a hidden one that the next loading
    // scene discards.
    UIManager::Instance().GetPanel<MainPanel>()->ChangeBrawn();
    UIManager::Instance().HidePanel<BrawnPanel>();
    AdShow::AdAlert("恭喜成功领取10体力!", "Congratulations on successfully get 10 brawns!");
}

}  // namespace game
