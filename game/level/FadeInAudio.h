#pragma once
// The scene's sound fades in: silent from the moment this is created, then every frame the master
// volume is `fade`, which the layout's animation moves.
#include "engine/core/Component.h"

namespace game {

class FadeInAudio : public engine::Component {
public:
    float fade = 0;

    void Awake() override;
    void Update() override;
};

}  // namespace game
