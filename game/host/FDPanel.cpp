/*
 * Runs a tapping contest against a draining bar. Init rolls the number of taps needed and starts
 * the drain, ShowPanel picks one of four looks and stops game time, and each tap raises the count
 * that Decay lowers. When a tap reaches the target, the panel asks the host for a video and hides
 * itself, while the prize waits for the callback. HidePanel lets game time run again, so a new way
 * of closing the panel must still pass through it.
 */
#include "game/host/FDPanel.h"

#include <array>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"
#include "game/host/AdShow.h"
#include "game/host/ClientIdeSystem.h"
#include "game/host/KOperateFunction.h"
#include "game/ui/BKMusic.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(FDPanel, BasePanel) {
    t.Field("FdTypeObj", &FDPanel::FdTypeObj);
    t.Field("closeBtn", &FDPanel::closeBtn);
    t.Field("openBtn", &FDPanel::openBtn);
    t.Field("fdBtnText", &FDPanel::fdBtnText);
    t.Field("fdContext", &FDPanel::fdContext);
    t.Field("fdSlider", &FDPanel::fdSlider);
    t.Field("btnNum", &FDPanel::btnNum);
    t.Field("btnMax", &FDPanel::btnMax);
    t.Field("closeBtnTime", &FDPanel::closeBtnTime);
    t.Field("fdIndex", &FDPanel::fdIndex);
    t.Operation("onBtn", &FDPanel::onBtn);
    t.Operation("onDele", &FDPanel::onDele);
}

namespace {

constexpr float kDecayStep = 0.1f;  // taps drained per step, and seconds between steps
constexpr float kPopDelay = 0.1f;
constexpr float kPopGrow = 0.3f;
constexpr float kSwing = 0.3f;
const engine::Vec3 kSwingAngles{0, 0, 20};

struct Variant {
    const char* contextCn;
    const char* contextEn;
    const char* buttonCn;
    const char* buttonEn;
};

// Row order must match FdTypeObj, because fdIndex selects both the object shown and its texts.
constexpr std::array<Variant, 4> kVariants{{
    {"连续点击助力打开福袋!", "Quick click to help open the lucky bag!", "打开福袋", "OPEN"},
    {"连续点击助力打开礼盒!", "Quickly click to help open the treasure chest!", "打开礼盒", "OPEN"},
    {"连续点击给气球充气领取道具!", "Quickly inflate the balloon to get items!", "充 气", "OPEN"},
    {"连续点击摇一摇抽取神秘道具!", "Quickly click to get items!", "摇一摇", "OPEN"},
}};

}  // namespace

void RevealCloseButton(engine::Button* closeBtn, float delaySeconds, float growSeconds) {
    engine::Transform* button = closeBtn->transform();
    closeBtn->gameObject()->SetActive(true);
    button->SetLocalScale({0, 0, 0});
    // Real time is needed here because ShowPanel sets timeScale to 0, and a tween on game time
    // would leave the button at scale zero.
    engine::Tweens::Scale(button, 1.0f, growSeconds)
        ->SetEase(engine::Ease::OutBounce)
        ->SetDelay(delaySeconds)
        ->SetRealtime(true);
}

void PlayOpeningPop(engine::GameObject* item) {
    item->SetActive(true);
    // The item needs at least one child, since only the child is scaled and rotated; the item
    // itself keeps its transform.
    engine::Transform* child = item->transform()->GetChild(0);
    child->SetLocalScale({0, 0, 0});
    engine::Ref<engine::Transform> swinging = child;
    engine::Tweens::Scale(child, 1.0f, kPopGrow)
        ->SetEase(engine::Ease::InOutBack)
        ->SetDelay(kPopDelay)
        ->SetRealtime(true)
        ->OnComplete([swinging] {
            // The child may be destroyed during the pop, so the reference is tested before the
            // endless swing is attached to it.
            if (!swinging) return;
            engine::Tweens::LocalRotate(swinging.Get(), kSwingAngles, kSwing)
                ->SetEase(engine::Ease::Linear)
                ->SetLoops(-1, engine::LoopType::Yoyo)
                ->SetRealtime(true);
        });
}

void FDPanel::Init() {
    // Replaces the default of 5 with a target from 3 to 7, so the number of taps differs between
    // panels.
    btnMax = engine().random().RangeInclusive(3, 7);
    RevealCloseButton(closeBtn.Get(), static_cast<float>(closeBtnTime), fadeTime);
    StartCoroutine(Decay());
    Bind(*closeBtn, [] { UIManager::Instance().HidePanel<FDPanel>(); });
    engine::Ref<FDPanel> self = this;
    Bind(*openBtn, [self] { if (self) self->onBtn(); }, Click::Silent);
}

void FDPanel::ShowPanel() {
    BasePanel::ShowPanel();
    // Clears whatever was left active, so that only the variant chosen below is visible.
    for (auto& variant : FdTypeObj)
        if (variant) variant->SetActive(false);
    fdIndex = engine().random().RangeInclusive(0, static_cast<int>(kVariants.size()) - 1);
    // FdTypeObj needs an entry for each text row, as at() throws on an index past its end; an
    // empty entry merely skips the animation.
    if (auto* shown = FdTypeObj.at(static_cast<std::size_t>(fdIndex)).Get()) PlayOpeningPop(shown);
    const Variant& variant = kVariants[static_cast<std::size_t>(fdIndex)];
    fdContext->text = AdShow::AdFanYi(variant.contextCn, variant.contextEn);
    fdBtnText->text = AdShow::AdFanYi(variant.buttonCn, variant.buttonEn);
    engine().time().timeScale = 0;
}

void FDPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    // The tagged event object goes together with the panel, whichever way the panel was closed.
    if (auto* event = engine::GameObject::FindWithTag("FD")) engine::Destroy(event);
    engine().time().timeScale = 1;
}

void FDPanel::onBtn() {
    btnNum += 1;
    AdShow::AdVibShort();
    BKMusic::Instance().PlaySound("Sounds/FDBtn");
    ShowFill();
    // The drain makes the count fractional, so the target can take extra taps. With btnMax 3 and
    // 0.1 drained after each of the first two taps, the third tap reaches only 2.8 and a fourth is
    // needed.
    if (btnNum < static_cast<float>(btnMax)) return;
    fdSlider->SetValue(1);
    btnNum = 0;
    // The player is tapping fast by design: taps that land while the panel closes must not fill
    // the bar again and ask the host for a second video.
    openBtn->interactable = false;
    engine::Log::Info("请求视频，需要制定类型 KOperate.LBR或KOperate.RP");
    // The callback keeps the engine and not the panel, because the panel is hidden below without
    // waiting for the answer.
    engine::Engine* owner = &engine();
    ClientIdeSystem::Control("ADShowVideo", "Random props", false, VideoCallback([owner](bool watched) {
                                 if (!watched) return;
                                 engine::Log::Info("获得道具");
                                 GetReward(*owner);
                             }));
    onDele();
}

void FDPanel::onDele() { UIManager::Instance().HidePanel<FDPanel>(); }

void FDPanel::GetReward(engine::Engine& engine) {
    OperatePrize prize = GrantOperatePrize(engine);
    // Game time is set running again before the notice opens, whatever state the panel's own hide
    // left it in.
    engine.time().timeScale = 1;
    UIManager::Instance().HidePanel<FDPanel>();
    ShowOperatePrize(prize);
}

engine::Coroutine FDPanel::Decay() {
    // A full bar resets btnNum to 0, so in practice this drains for as long as the panel lives.
    while (btnNum < static_cast<float>(btnMax)) {
        co_await engine::WaitRealtime(kDecayStep);
        // Removes 0.1 every 0.1 seconds, about one tap per second, so three taps a second gain
        // roughly two.
        btnNum -= kDecayStep;
        ShowFill();
        // At rest the count would drop from 0 to -0.1 and make later taps start from a debt, so
        // both the count and the slider are put back to zero.
        if (btnNum < 0) {
            btnNum = 0;
            fdSlider->SetValue(0);
        }
    }
}

void FDPanel::ShowFill() { fdSlider->SetValue(btnNum / static_cast<float>(btnMax)); }

}  // namespace game
