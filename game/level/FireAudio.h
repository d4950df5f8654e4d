#pragma once
// The fire's crackle follows its strength: the volume of the sound on this object is twice the
// start-colour alpha of the emitter beside it, so alpha 0.5 is already full volume.
#include "engine/core/Component.h"

namespace game {

class FireAudio : public engine::Component {
public:
    void Update() override;
};

}  // namespace game
