#pragma once
// An overlay the host dismisses ("abMask"); it starts hidden.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
}

namespace game {

class KADMask : public engine::Component {
public:
    engine::Ref<engine::GameObject> View;

    void Awake() override;
    void Start() override;
    // The host's payload says nothing the mask needs.
    void Show(std::string ignored);

    // Lets the receiver reach the live KADMask.
    static void InstallHook(engine::Engine& engine);
};

}  // namespace game
