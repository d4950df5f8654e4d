#pragma once
// The wobble of an ad button: it swings to 20 degrees and back, endlessly, also while the game is
// paused.
#include "engine/core/Component.h"

namespace game {

class AdBtnAnime : public engine::Component {
public:
    void Start() override;

private:
    // Seconds of one swing.
    float fadeTime = 1.0f;
};

}  // namespace game
