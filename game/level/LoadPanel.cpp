/*
 * Covers a scene change with a picture and a timed progress bar. ShowPanel resets the visuals,
 * then GoMain asks the host for a picture while a timer runs, and whichever finishes first enters
 * ShowLoadingPicture. That starts SliderUpdate, whose tweens end by running the caller's action
 * and hiding the panel. The bar follows fixed durations and does not measure real loading.
 */
#include "game/level/LoadPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"
#include "game/host/AdShow.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(LoadPanel, BasePanel) {
    t.Field("slider", &LoadPanel::slider);
    t.Field("bgImg", &LoadPanel::bgImg);
    t.Field("fillImg", &LoadPanel::fillImg);
    t.Field("loadText", &LoadPanel::loadText);
    t.Field("loadSpeed", &LoadPanel::loadSpeed);
    t.Field("pictureWait", &LoadPanel::pictureWait);
}

namespace {
constexpr std::int32_t kLoadingPicture = 2;
constexpr const char* kPictureWait = "PictureWait";

engine::Color WithAlpha(engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}

// The tween reads and writes through a Ref that is tested each time, so a graphic destroyed midway
// is skipped instead of being touched.
engine::TweenPtr FadeTo(engine::Graphic* graphic, float alpha, float duration) {
    engine::Ref<engine::Graphic> target = graphic;
    return engine::Tweens::Float([target] { return target ? target->color.a : 0.0f; },
                                 [target](float a) {
                                     if (target) target->color.a = a;
                                 },
                                 alpha, duration, graphic);
}

engine::TweenPtr SlideTo(engine::Slider* slider, float value, float duration) {
    engine::Ref<engine::Slider> target = slider;
    return engine::Tweens::Float([target] { return target ? target->value : 0.0f; },
                                 [target](float v) {
                                     if (target) target->SetValue(v);
                                 },
                                 value, duration, slider);
}
}  // namespace

void LoadPanel::Init() {}

void LoadPanel::ShowPanel() {
    gameObject()->SetActive(true);
    slider->SetValue(0);
    // The bar stays off until SliderUpdate switches it on, so only the black background shows
    // while the picture is awaited.
    slider->gameObject()->SetActive(false);
    bgImg->color = engine::Color{0, 0, 0, 1};
    fillImg->color = WithAlpha(engine::Color::White(), 0);
    loadText->color = WithAlpha(engine::Color::White(), 0);
}

void LoadPanel::HidePanel(std::function<void()> cellBack) { BasePanel::HidePanel(std::move(cellBack)); }

void LoadPanel::LateUpdate() {
    auto* parent = transform()->parent();
    // The last sibling is drawn on top. The index is tested first, so the order is changed only
    // when another panel was added after this one.
    if (parent && transform()->GetSiblingIndex() != parent->childCount() - 1) transform()->SetAsLastSibling();
}

void LoadPanel::GoMain(std::function<void()> action) {
    AdShow::AdLoad();
    // Whichever comes first goes on: the host's answer or the end of the wait for it. A wait
    // that ends takes the request back, so the host's next answer goes to whoever asked next
    // instead of to this loading screen that no longer listens.
    engine::Ref<LoadPanel> self = this;
    // Shared with the timer, which is set up before the request number exists; the number is
    // filled in when RequestPicture returns.
    auto request = std::make_shared<std::uint64_t>(0);
    // Scheduled before the request, so an answer that arrives during the RequestPicture call
    // already finds a wait to cancel.
    Invoke([self, action, request] {
        if (!self) return;
        self->TakeBackPicture(*request);
        self->ShowLoadingPicture(nullptr, action);
    }, pictureWait, kPictureWait, true);
    *request = RequestPicture(kLoadingPicture, [self, action](Picture picture) {
        if (!self) return;
        // Without this the timer would still fire and start a second progress sequence, running
        // the action twice.
        self->CancelInvoke(kPictureWait);
        self->ShowLoadingPicture(std::move(picture), action);
    });
}

void LoadPanel::ShowLoadingPicture(Picture picture, std::function<void()> action) {
    if (picture)
        bgImg->SetSprite(std::move(picture));
    else
        engine::Log::Info("未获得加载页面图片");
    // Reached with or without a picture; an empty one leaves the sprite that bgImg already has.
    StartCoroutine(SliderUpdate(std::move(action)));
}

engine::Coroutine LoadPanel::SliderUpdate(std::function<void()> action) {
    // Lifts the black set by ShowPanel, so the picture appears in its own colours.
    bgImg->color = engine::Color::White();
    co_await engine::WaitRealtime(0.2f);
    slider->gameObject()->SetActive(true);
    FadeTo(loadText.Get(), 1, 1)->SetEase(engine::Ease::OutCirc);
    auto sequence = engine::Tweens::NewSequence(this);
    // The steps run one after another: the fill fades in for 1 second, then the bar goes to 0.6
    // and on to 1, each in loadSpeed seconds. At loadSpeed 1 that makes 3 seconds after the 0.2
    // second wait. The caption fades separately, alongside the first step.
    sequence->Append(FadeTo(fillImg.Get(), 1, 1)->SetEase(engine::Ease::OutCirc))
        ->Append(SlideTo(slider.Get(), 0.6f, loadSpeed))
        ->Append(SlideTo(slider.Get(), 1.0f, loadSpeed));
    sequence->OnComplete([action = std::move(action)] {
        // The scene change is requested while the panel still covers the screen; hiding first
        // would uncover the old scene.
        if (action) action();
        UIManager::Instance().HidePanel<LoadPanel>();
        AdShow::AdLoadEnd();
    });
}

}  // namespace game
