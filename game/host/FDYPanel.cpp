/*
 * Counts tapped bags until a random target is reached, then requests a video and closes. Init
 * prepares two views inside the panel, and either start button switches from the opening view to
 * the rain view. OnBtnClick does the counting; its video callback pays the prize later without
 * needing the panel. Game time stands still from ShowPanel until HidePanel, which also stops the
 * rain.
 */
#include "game/host/FDYPanel.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/host/FDPanel.h"
#include "game/host/KOperateFunction.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(FDYPanel, BasePanel) {
    t.Field("rainAnime", &FDYPanel::rainAnime);
    t.Field("fdItem", &FDYPanel::fdItem);
    t.Field("closeBtn", &FDYPanel::closeBtn);
    t.Field("openBtn", &FDYPanel::openBtn);
    t.Field("formBtn", &FDYPanel::formBtn);
    t.Field("OpenForm", &FDYPanel::OpenForm);
    t.Field("FDYForm", &FDYPanel::FDYForm);
    t.Field("btnNum", &FDYPanel::btnNum);
    t.Field("btnMax", &FDYPanel::btnMax);
    t.Field("closeBtnTime", &FDYPanel::closeBtnTime);
    t.Operation("OnBtnClick", &FDYPanel::OnBtnClick);
    t.Operation("onDele", &FDYPanel::onDele);
}

void FDYPanel::Init() {
    // The target lies between 3 and 7; the field's default is overwritten here.
    btnMax = engine().random().RangeInclusive(3, 7);
    RevealCloseButton(closeBtn.Get(), static_cast<float>(closeBtnTime), fadeTime);
    // The opening view must be the active one at first, since activating FDYForm is what begins
    // the rain.
    OpenForm->SetActive(true);
    FDYForm->SetActive(false);
    Bind(*closeBtn, [] { UIManager::Instance().HidePanel<FDYPanel>(); });
    engine::Ref<FDYPanel> self = this;
    // Both buttons lead to the same switch, and pressing either one again changes nothing.
    for (auto* start : {openBtn.Get(), formBtn.Get()})
        Bind(*start, [self] { if (self) self->OpenRain(); });
}

void FDYPanel::ShowPanel() {
    BasePanel::ShowPanel();
    PlayOpeningPop(fdItem.Get());
    engine().time().timeScale = 0;
}

void FDYPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    // However the event ends, the rain ends with it: bags left falling over the menu would still
    // count taps for a panel that is on its way out (or, once it is gone, conjure a new one).
    if (rainAnime) rainAnime->StopRain();
    // Removes the spawned event's tagged object if there is one; finding none is fine.
    if (auto* event = engine::GameObject::FindWithTag("FDY")) engine::Destroy(event);
    engine().time().timeScale = 1;
}

void FDYPanel::OnBtnClick() {
    btnNum += 1;
    engine::Log::Info("福袋雨:" + std::to_string(btnNum));
    AdShow::AdVibShort();
    BKMusic::Instance().PlaySound("Sounds/FDBtn");
    // Whole taps are counted and nothing drains them: with btnMax 4, three taps return here and
    // the fourth goes on to the video request.
    if (btnNum < btnMax) return;
    btnNum = 0;
    engine::Log::Info("请求视频，需要制定类型 KOperate.LBR或KOperate.RP");
    // The engine pointer is all the callback needs, so the answer can still pay after the panel
    // has been destroyed.
    engine::Engine* owner = &engine();
    ClientIdeSystem::Control("ADShowVideo", "Lucky bag rain", false, VideoCallback([owner](bool watched) {
                                 if (!watched) return;
                                 engine::Log::Info("获得道具");
                                 GetReward(*owner);
                             }));
    onDele();
}

void FDYPanel::onDele() {
    rainAnime->ClearBtn();
    UIManager::Instance().HidePanel<FDYPanel>();
}

void FDYPanel::GetReward(engine::Engine& engine) {
    // The prize is granted before the notice appears, so it does not depend on the player
    // confirming anything.
    OperatePrize prize = GrantOperatePrize(engine);
    engine.time().timeScale = 1;
    ShowOperatePrize(prize);
}

void FDYPanel::OpenRain() {
    OpenForm->SetActive(false);
    FDYForm->SetActive(true);
}

}  // namespace game
