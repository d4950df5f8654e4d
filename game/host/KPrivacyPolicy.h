#pragma once
// The behaviour of the "KPrivacyPolicy" scene, which the host can bring up: it passes straight on
// to the game's first scene. It also answers the host's "callSHowPP".
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
}

namespace game {

class KPrivacyPolicy : public engine::Component {
public:
    engine::Ref<engine::GameObject> view;

    void Awake() override;
    void Start() override;

    void openGame();
    void showPPScene();
    void showPP();
    void onExit();
    void onEnter();

    // Lets the receiver reach the live KPrivacyPolicy.
    static void InstallHook(engine::Engine& engine);
};

}  // namespace game
