#pragma once
// Tweens of the canvas: fade groups, images and texts fade; sliders slide their value.
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Slider;

namespace Tweens {
TweenPtr Fade(CanvasGroup* group, float alpha, float duration);
// Images and texts: their colour's alpha.
TweenPtr Fade(Graphic* graphic, float alpha, float duration);
TweenPtr Value(Slider* slider, float value, float duration);
}  // namespace Tweens
}  // namespace engine
