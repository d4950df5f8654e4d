#pragma once
// Press and hover feedback on a button: it grows by Rate while the pointer is over it or holds it
// down, and springs back when the pointer leaves or lets go. Runs on real time, so it also
// answers in a paused game.
#include "engine/canvas/PointerEvents.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class ButtonAnime : public engine::Component,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerExitHandler,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
public:
    float Rate = 1.15f;
    float btnTime = 0.25f;
    // The button's resting scale, taken when the component starts.
    engine::Vec3 BaseScale{1, 1, 1};

    void Start() override;
    void OnPointerEnter(const engine::PointerEventData& eventData) override;
    void OnPointerExit(const engine::PointerEventData& eventData) override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

private:
    void ScaleTo(engine::Vec3 scale);
};

}  // namespace game
