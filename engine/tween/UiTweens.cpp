/*
 * Builds canvas tweens on Float from a getter and a setter over a raw pointer; the object is also
 * passed as target, so the tween ends silently when it dies.
 */
#include "engine/tween/UiTweens.h"

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Slider.h"

namespace engine::Tweens {

TweenPtr Fade(CanvasGroup* group, float alpha, float duration) {
    return Float([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, duration, group);
}

TweenPtr Fade(Graphic* graphic, float alpha, float duration) {
    return Float([graphic] { return graphic->color.a; }, [graphic](float a) { graphic->color.a = a; }, alpha, duration,
                 graphic);
}

TweenPtr Value(Slider* slider, float value, float duration) {
    // Setting goes through SetValue, while the fades write their field directly.
    return Float([slider] { return slider->value; }, [slider](float v) { slider->SetValue(v); }, value, duration,
                 slider);
}

}  // namespace engine::Tweens
