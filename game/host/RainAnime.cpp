/*
 * Two coroutines run side by side and share `time`: Countdown takes a second off it and shows it,
 * and Bags makes bags while it is above zero. CreateBag places a bag, wires its tap and records it
 * in `buttons`; Bags then sends it off with a tween. A bag goes by landing, by a tap or by
 * ClearBtn, so `buttons` may hold references to bags already gone.
 */
#include "game/host/RainAnime.h"

#include <string>

#include "engine/canvas/Button.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/tween/Tween.h"
#include "game/host/FDYPanel.h"
#include "game/ui/UIManager.h"

namespace game {

SIREN_COMPONENT(RainAnime, engine::NoBase) {
    t.Field("downPostions", &RainAnime::downPostions);
    t.Field("italicPostions", &RainAnime::italicPostions);
    t.Field("timeText", &RainAnime::timeText);
    t.Field("minDownSpeed", &RainAnime::minDownSpeed);
    t.Field("maxDownSpeed", &RainAnime::maxDownSpeed);
    t.Field("createSpeed", &RainAnime::createSpeed);
    t.Field("time", &RainAnime::time);
    t.Field("index", &RainAnime::index);
    t.Field("DownLine", &RainAnime::DownLine);
    t.Field("DidLine", &RainAnime::DidLine);
    t.Field("DownType", &RainAnime::DownType);
    t.Field("buttons", &RainAnime::buttons);
    t.Operation("ClearBtn", &RainAnime::ClearBtn);
}

namespace {
constexpr float kMinBagSize = 0.8f;
constexpr float kMaxBagSize = 1.2f;
}  // namespace

void RainAnime::Start() {
    StartCoroutine(Bags());
    StartCoroutine(Countdown());
}

void RainAnime::ClearBtn() {
    for (auto& bag : buttons)
        if (bag) engine::Destroy(bag.Get());
    buttons.clear();
}

// The panel stays open, since the Countdown that would hide it is stopped too.
void RainAnime::StopRain() {
    StopAllCoroutines();
    ClearBtn();
}

engine::Coroutine RainAnime::Bags() {
    while (time > 0) {
        // Must come before the tween: CreateBag also sets `DownLine`, the end point of this bag's
        // fall.
        engine::GameObject* bag = CreateBag();
        // A duration despite the field names: the larger the number, the slower the fall.
        const float fall = engine().random().Range(minDownSpeed, maxDownSpeed);
        engine::Ref<engine::GameObject> landing = bag;
        engine::Tweens::Move(bag->transform(), DownLine, fall)
            ->SetEase(engine::Ease::Linear)
            ->SetRealtime(true)
            ->OnComplete([landing] {
                if (landing) engine::Destroy(landing.Get());
            });
        index += 1;
        co_await engine::WaitRealtime(createSpeed);
    }
}

engine::Coroutine RainAnime::Countdown() {
    while (time > 0) {
        // Taken off before it is shown: a `time` of 20 reads 19 at once, and 0 stands for a last
        // second before the panel closes.
        time -= 1;
        timeText->text = std::to_string(time);
        co_await engine::WaitRealtime(1.0f);
    }
    engine::Log::Info("红包雨结束");
    UIManager::Instance().HidePanel<FDYPanel>();
    ClearBtn();
}

engine::GameObject* RainAnime::CreateBag() {
    engine::GameObject* bag = engine::Instantiate("UI/Btn/FDBtn", UIManager::Instance().canvasTrans.Get(), false);
    const float size = engine().random().Range(kMinBagSize, kMaxBagSize);
    bag->transform()->SetLocalScale({size, size, 0});

    // Bags counts `index` up without a limit and it wraps here. The list needs at least one point,
    // as at(0) throws on an empty one.
    if (index >= static_cast<std::int32_t>(italicPostions.size())) index = 0;
    const engine::Vec3 start = italicPostions.at(static_cast<std::size_t>(index))->position();
    bag->transform()->SetPosition(start);

    engine::Ref<engine::GameObject> tapped = bag;
    bag->GetComponent<engine::Button>()->onClick.AddListener([tapped] {
        UIManager::Instance().GetPanel<FDYPanel>()->OnBtnClick();
        if (tapped) engine::Destroy(tapped.Get());
    });

    // With DidLine 1400, a start at (1000, 1800) ends at (-400, 400).
    DownLine = {start.x - DidLine, start.y - DidLine, 0};
    buttons.push_back(bag);
    return bag;
}

}  // namespace game
