/*
 * Runs the splash as a chain: Init blanks the visuals and requests the start picture, the answer
 * starts the progress coroutine, and the end of its tween sequence calls GoMain. The callbacks
 * hold a Ref to the panel and test it before use, because the panel may be destroyed while an
 * answer or a tween is pending.
 */
#include "game/ui/StartPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "game/host/AdShow.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(StartPanel, BasePanel) {
    t.Field("slider", &StartPanel::slider);
    t.Field("bgImg", &StartPanel::bgImg);
    t.Field("fillImg", &StartPanel::fillImg);
    t.Field("loadText", &StartPanel::loadText);
    t.Field("loadSpeed", &StartPanel::loadSpeed);
    t.Operation("GoMain", &StartPanel::GoMain);
}

namespace {
engine::Color WithAlpha(engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}

// Tweens alpha alone, so the graphic keeps its colour. The Ref is tested on each read and write:
// once the graphic is gone, reads give 0 and writes do nothing.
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

// The slider must be back at 0 before it is hidden for later, since SlideTo starts from whatever
// value it finds.
void StartPanel::Init() {
    AdShow::AdLoad();
    slider->SetValue(0);
    slider->gameObject()->SetActive(false);
    bgImg->color = engine::Color{0, 0, 0, 1};
    fillImg->color = WithAlpha(engine::Color::White(), 0);
    loadText->color = WithAlpha(engine::Color::White(), 0);
    engine::Ref<StartPanel> self = this;
    RequestPicture(1, [self](Picture picture) {
        if (self) self->OnStartPicture(std::move(picture));
    });
}

void StartPanel::ShowPanel() {
    gameObject()->SetActive(true);
    AdShow::AdHome();
}

void StartPanel::HidePanel(std::function<void()> cellBack) { BasePanel::HidePanel(std::move(cellBack)); }

void StartPanel::OnStartPicture(Picture picture) {
    if (picture) {
        engine::Log::Info("已获得图片");
        bgImg->SetSprite(std::move(picture));
        bgImg->color = engine::Color::White();
    } else {
        engine::Log::Info("未获得开始页面图片");
        bgImg->color = engine::Color{0, 0, 0, 1};
    }
    // Started after either branch, so an answer without a picture still leads on to the main
    // scene.
    StartCoroutine(SliderUpdate());
}

engine::Coroutine StartPanel::SliderUpdate() {
    co_await engine::WaitRealtime(0.2f);
    slider->gameObject()->SetActive(true);
    FadeTo(loadText.Get(), 1, 1)->SetEase(engine::Ease::OutCirc);
    engine::Ref<StartPanel> self = this;
    auto sequence = engine::Tweens::NewSequence(this);
    // The bar fades in, fills to 0.6, then to 1. With loadSpeed 1 that is 1 + 1 + 1 seconds after
    // the 0.2 second wait, so GoMain comes about 3.2 seconds after the picture answer. The text's
    // fade runs beside the sequence and doesn't lengthen it.
    sequence->Append(FadeTo(fillImg.Get(), 1, 1)->SetEase(engine::Ease::OutCirc))
        ->Append(SlideTo(slider.Get(), 0.6f, loadSpeed))
        ->Append(SlideTo(slider.Get(), 1.0f, loadSpeed));
    sequence->OnComplete([self] {
        if (self) self->GoMain();
    });
}

// The panel hangs under the manager's canvas, which survives scene loads, so loading the main
// scene doesn't remove it and it has to be hidden explicitly.
void StartPanel::GoMain() {
    engine().scenes().LoadScene("MainScene");
    UIManager::Instance().HidePanel<StartPanel>();
    AdShow::AdLoadEnd();
}

}  // namespace game
