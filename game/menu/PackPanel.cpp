/*
 * Sells the one-time starter pack for a reward video. A tap on the claim button asks the host for
 * the video; its answer goes to OnVideo, which tests the stored claim flag and passes on to Grant
 * for coins, stamina, flag and notice. That path runs on static methods and copied arguments, so
 * it needs no living panel. The flag in preferences is the single record of the claim, and
 * ShowClaimButton reads the button's visibility from it.
 */
#include "game/menu/PackPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/menu/MainPanel.h"
#include "game/menu/TipsPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(PackPanel, BasePanel) {
    t.Field("closeBtn", &PackPanel::closeBtn);
    t.Field("getPackBtn", &PackPanel::getPackBtn);
    t.Field("itemSprite", &PackPanel::itemSprite);
    t.Field("SavePackGetState", &PackPanel::SavePackGetState);
    t.Operation("GetPackReward", &PackPanel::GetPackReward);
    t.Operation("GetAllReward", &PackPanel::GetAllReward);
}

namespace {
constexpr int kPackCoins = 2000;
constexpr int kPackBrawns = 20;
}  // namespace

void PackPanel::Init() {
    Bind(*closeBtn, [] { UIManager::Instance().HidePanel<PackPanel>(); });
    engine::Ref<PackPanel> self = this;
    Bind(*getPackBtn, [self] { if (self) self->GetPackReward(); });
    ShowClaimButton();
}

void PackPanel::ShowPanel() {
    BasePanel::ShowPanel();
    ShowClaimButton();
    AdShow::AdCom();
}

void PackPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

void PackPanel::GetPackReward() {
    engine::Log::Info("获得礼包");
    // The answer may come after the panel was closed; the player still gets what was watched for.
    engine::Ref<PackPanel> self = this;
    // Taken now because engine() is reached through the panel, which may be gone when the answer
    // arrives; the key and the picture are copied into the callback for the same reason.
    engine::Engine* owner = &engine();
    ClientIdeSystem::Control("ADShowVideo", "GetPackItem", true,
                             VideoCallback([self, owner, key = SavePackGetState, sprite = itemSprite.value](bool watched) {
                                 OnVideo(*owner, watched, key, sprite);
                                 if (self) self->ShowClaimButton();
                             }));
}

// With two videos pending, the first answer stores 1 and pays 2000 coins and 20 stamina; the
// second reads 1 and pays nothing.
void PackPanel::OnVideo(engine::Engine& engine, bool watched, const std::string& key, const Picture& sprite) {
    if (!watched) {
        AdShow::AdAlert("获得礼包奖励失败!", "Failed to obtain Package!");
        return;
    }
    // One pack per installation, however many videos were asked for before this answer came.
    if (!Claimed(engine, key)) Grant(engine, key, sprite);
}

void PackPanel::GetAllReward() { Grant(engine(), SavePackGetState, itemSprite.value); }

// The claimed test is left to the caller. The flag is stored before returning, so the next Claimed
// test and ShowClaimButton both see it.
void PackPanel::Grant(engine::Engine& engine, const std::string& key, const Picture& sprite) {
    auto& progress = BrawnManager::Instance();
    progress.AddCoins(kPackCoins);
    progress.AddBrawns(kPackBrawns);
    auto& prefs = engine.prefs();
    prefs.SetInt(key, 1);
    prefs.Save();

    auto& ui = UIManager::Instance();
    ui.ShowPanel<TipsPanel>();
    // The pack's name stays Chinese in both languages.
    ui.GetPanel<TipsPanel>()->UpdateContext("新手礼包", sprite, [] {
        // Looked up when the notice is confirmed, not captured when the pack is granted.
        auto* menu = UIManager::Instance().GetPanel<MainPanel>();
        menu->ChangeCoins();
        menu->ChangeBrawn();
    });
}

bool PackPanel::Claimed(engine::Engine& engine, const std::string& key) { return engine.prefs().GetInt(key) > 0; }

void PackPanel::ShowClaimButton() {
    if (getPackBtn) getPackBtn->gameObject()->SetActive(!Claimed(engine(), SavePackGetState));
}

}  // namespace game
