#pragma once
// The scene's sound fades in: silent from the moment this is created, then every frame the master
// volume is `fade`, which the layout's animation moves.
//
// The master volume is also the player's sound switch (off is 0), so the fade runs under the
// switch as it stood when the scene came, and hands it back whole when the scene goes: sound the
// player turned off stays off, and leaving mid-fade leaves the rest of the game at full volume.
#include "engine/core/Component.h"

namespace game {

class FadeInAudio : public engine::Component {
public:
    float fade = 0;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float soundSwitch_ = 1;
};

}  // namespace game
