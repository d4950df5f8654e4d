/*
 * Trades a reward video for coins. The free button sends the request to the host, and the answer
 * arrives in OnVideo, which adds the coins, refreshes both panels that show them and then closes
 * this one. The ad placement follows the panel as it opens and closes.
 */
#include "game/menu/GetCoinsPanel.h"

#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/menu/MainPanel.h"
#include "game/menu/ShopPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(GetCoinsPanel, BasePanel) {
    t.Field("noBtn", &GetCoinsPanel::noBtn);
    t.Field("freeBtn", &GetCoinsPanel::freeBtn);
    t.Operation("GetCoins", &GetCoinsPanel::GetCoins);
}

namespace {
// The success message repeats this number as text, so a change here needs one there.
constexpr int kRewardCoins = 2000;
}

void GetCoinsPanel::Init() {
    Bind(*noBtn, [] { UIManager::Instance().HidePanel<GetCoinsPanel>(); });
    engine::Ref<GetCoinsPanel> self = this;
    // The Ref is checked at click time, so a click after the panel is destroyed is ignored.
    Bind(*freeBtn, [self] { if (self) self->GetCoins(); });
}

void GetCoinsPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

void GetCoinsPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

void GetCoinsPanel::GetCoins() { ClientIdeSystem::Control("ADShowVideo", "Coins", true, VideoCallback(&OnVideo)); }

void GetCoinsPanel::OnVideo(bool watched) {
    // An unfinished video only raises the alert; the coins and the open panel are left as they
    // are.
    if (!watched) {
        AdShow::AdAlert("领取金币失败!", "Failed to collect coins!");
        return;
    }
    // The coins are added before the panels are refreshed, so that they can show the new total.
    BrawnManager::Instance().AddCoins(kRewardCoins);
    auto& ui = UIManager::Instance();
    ui.GetPanel<MainPanel>()->ChangeCoins();
    ui.GetPanel<ShopPanel>()->ChangeCoins();
    ui.HidePanel<GetCoinsPanel>();
    AdShow::AdAlert("恭喜成功领取2000金币!", "Congratulations on successfully get 2000 coins!");
}

}  // namespace game
