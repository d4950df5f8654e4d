/*
 * Runs the wheel from payment to prize. A press pays with coins or a video, PlayDraw picks the
 * segment before the wheel moves, and the tween only acts that result out. OnTurnFinished then
 * credits the prize and opens the reward notice, and confirming the notice sets Drawflag. That
 * flag has two readers: PlayDraw uses it to lock or free the buttons, and PlayFiveDraw waits on it
 * between spins, so it has to be false when a spin starts.
 */
#include "game/menu/TurnPanel.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/menu/GetCoinsPanel.h"
#include "game/menu/MainPanel.h"
#include "game/menu/TipsPanel.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(TurnPanel, BasePanel) {
    t.Field("turnTable", &TurnPanel::turnTable);
    t.Field("adDrawBtn", &TurnPanel::adDrawBtn);
    t.Field("coinDrawBtn", &TurnPanel::coinDrawBtn);
    t.Field("closeBtn", &TurnPanel::closeBtn);
    t.Field("price", &TurnPanel::price);
    t.Field("drawPrice", &TurnPanel::drawPrice);
    t.Field("dwId", &TurnPanel::dwId);
    t.Field("Drawflag", &TurnPanel::Drawflag);
    t.Field("isFiveDraw", &TurnPanel::isFiveDraw);
    t.Operation("PlayTurn", &TurnPanel::PlayTurn);
    t.Operation("AdPlayTurn", &TurnPanel::AdPlayTurn);
    t.Operation("PlayDraw", &TurnPanel::PlayDraw);
}

namespace {

constexpr float kSpinSeconds = 4.0f;
constexpr float kSegmentDegrees = 45.0f;
constexpr int kSeriesSpins = 5;
constexpr std::int32_t kCoinNotice = 1;
constexpr std::int32_t kStaminaNotice = 2;

struct Prize {
    bool stamina;
    std::int32_t amount;
    const char* log;
};

// By segment, 1 to 8. The last one is on the wheel but never drawn.
constexpr Prize kPrizes[8] = {
    {false, 100, "奖励100金币"}, {true, 1, "奖励1体力"}, {false, 200, "奖励200金币"}, {true, 2, "奖励2体力"},
    {false, 300, "奖励300金币"}, {true, 3, "奖励3体力"}, {false, 400, "奖励400金币"}, {true, 4, "奖励4体力"},
};
constexpr std::int32_t kDrawnSegments = 7;

void RefreshMenuLabels() {
    auto* menu = UIManager::Instance().GetPanel<MainPanel>();
    menu->ChangeBrawn();
    menu->ChangeCoins();
}

}  // namespace

void TurnPanel::Init() {
    price->text = "X" + std::to_string(drawPrice);
    engine::Ref<TurnPanel> self = this;
    Bind(*adDrawBtn, [self] { if (self) self->AdPlayTurn(); });
    Bind(*coinDrawBtn, [self] { if (self) self->PlayTurn(); });
    Bind(*closeBtn, [] { UIManager::Instance().HidePanel<TurnPanel>(); });
}

void TurnPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdInGame();
}

void TurnPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

// The balance is checked first because DelCoins itself accepts a negative result. With a price of
// 500, a balance of 499 opens GetCoinsPanel, while exactly 500 pays and leaves 0.
void TurnPanel::PlayTurn() {
    auto& progress = BrawnManager::Instance();
    if (progress.Coins() < drawPrice) {
        UIManager::Instance().ShowPanel<GetCoinsPanel>();
        return;
    }
    progress.DelCoins(drawPrice);
    UIManager::Instance().GetPanel<MainPanel>()->ChangeCoins();
    // Makes OnPrizeConfirmed drop Drawflag again, so the next spin starts with it false.
    isFiveDraw = false;
    PlayDraw();
}

// Nothing starts until the video reports back. An unwatched video ends in an alert, and a panel
// that is gone by then starts no series.
void TurnPanel::AdPlayTurn() {
    engine::Ref<TurnPanel> self = this;
    ClientIdeSystem::Control("ADShowVideo", "Draws", true, VideoCallback([self](bool watched) {
                                 if (!watched) {
                                     AdShow::AdAlert("抽奖失败!", "Lottery failed!");
                                     return;
                                 }
                                 if (!self) return;
                                 self->isFiveDraw = true;
                                 self->StartCoroutine(self->PlayFiveDraw());
                             }));
}

void TurnPanel::PlayDraw() {
    // With Drawflag false this locks all three buttons, closing included, until the prize is
    // confirmed.
    SetButtonsInteractable(Drawflag);
    if (sequence) sequence->Kill();
    sequence = nullptr;

    auto& random = engine().random();
    const int turns = random.RangeInclusive(4, 5);
    dwId = random.RangeInclusive(1, kDrawnSegments);
    // Adding the current angle cancels it out of the result. For segment 3 with turns 4 and the
    // wheel at 10 degrees, angle is 1440 + 360 - 90 + 10 = 1720, and 10 - 1720 = -1710, which is
    // the same position as 90 degrees, or 45 x 2.
    engine::Transform* wheel = turnTable->transform();
    // Whatever the wheel's angle now, it comes to rest on the prize segment after 5 or 6 turns.
    const float angle = static_cast<float>(turns) * 360.0f + 360.0f - kSegmentDegrees * static_cast<float>(dwId - 1) +
                        wheel->eulerAngles().z;

    engine::Ref<TurnPanel> self = this;
    auto spin = engine::Tweens::NewSequence(turnTable.Get());
    spin->Append(engine::Tweens::RotateBy(wheel, {0, 0, 1}, -angle, kSpinSeconds)->SetEase(engine::Ease::InOutCubic));
    spin->OnUpdate([self] {
        if (self) self->OnTurnUpdate();
    });
    spin->OnComplete([self] {
        if (self) self->OnTurnFinished();
    });
    sequence = spin;
}

// Runs as a coroutine that starts a spin, then sleeps until its notice is confirmed, so the five
// spins never overlap.
engine::Coroutine TurnPanel::PlayFiveDraw() {
    int remaining = kSeriesSpins;
    while (remaining > 0) {
        // The previous confirmation left the flag true. Without this reset the buttons would stay
        // enabled during the spin and the wait below could pass before the wheel stops.
        Drawflag = false;
        PlayDraw();
        --remaining;
        co_await engine::WaitUntil([this] { return Drawflag; });
    }
    engine::Log::Info("结束抽奖");
    Drawflag = false;
}

void TurnPanel::OnTurnUpdate() { Drawflag = false; }

// The prize is credited before the notice opens, so the balance does not depend on the notice
// being confirmed. Only the menu labels wait for that.
void TurnPanel::OnTurnFinished() {
    engine::Log::Info("奖牌ID:" + std::to_string(dwId));
    // Segments count from 1 and the table from 0: segment 3 reads entry 2, 200 coins.
    const Prize& prize = kPrizes[dwId - 1];
    engine::Log::Info(prize.log);
    auto& progress = BrawnManager::Instance();
    if (prize.stamina)
        progress.AddBrawns(prize.amount);
    else
        progress.AddCoins(prize.amount);

    auto& ui = UIManager::Instance();
    ui.ShowPanel<TipsPanel>();
    engine::Ref<TurnPanel> self = this;
    ui.GetPanel<TipsPanel>()->UpdateContext(prize.stamina ? kStaminaNotice : kCoinNotice, prize.amount, [self] {
        if (self) self->OnPrizeConfirmed();
        RefreshMenuLabels();
    });
}

// In a series Drawflag stays true for PlayFiveDraw to see. After a single spin nobody waits on it,
// so it is cleared at once.
void TurnPanel::OnPrizeConfirmed() {
    Drawflag = true;
    SetButtonsInteractable(true);
    if (!isFiveDraw) Drawflag = false;
}

void TurnPanel::SetButtonsInteractable(bool interactable) {
    for (auto* button : {adDrawBtn.Get(), coinDrawBtn.Get(), closeBtn.Get()})
        if (button) button->interactable = interactable;
}

}  // namespace game
