/*
 * Moves on as soon as its scene starts: Start() loads the scene at build position 1. Before that,
 * Awake() installs the receiver hook, through which the live component can be told to open the
 * game or to load the "KPrivacyPolicy" scene. The remaining operations send a control message to
 * the host, or record the consent and then open the game.
 */
#include "game/host/KPrivacyPolicy.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "game/host/ClientIdeMessage.h"
#include "game/host/ClientIdeSystem.h"
#include "game/host/KPP.h"

namespace game {

SIREN_COMPONENT(KPrivacyPolicy, engine::NoBase) {
    t.Field("view", &KPrivacyPolicy::view);
    t.Operation("openGame", &KPrivacyPolicy::openGame);
    t.Operation("showPPScene", &KPrivacyPolicy::showPPScene);
    t.Operation("showPP", &KPrivacyPolicy::showPP);
    t.Operation("onExit", &KPrivacyPolicy::onExit);
    t.Operation("onEnter", &KPrivacyPolicy::onEnter);
}

void KPrivacyPolicy::InstallHook(engine::Engine& engine) {
    // Captures nothing and looks the component up on each call, so the hook may outlive the
    // component that installed it; with none live the call does nothing.
    engine.Service<ReceiverHooks>().privacyPolicy = [](bool jump) {
        auto* live = engine::FindObjectOfType<KPrivacyPolicy>();
        if (!live) return;
        if (jump)
            live->openGame();
        else
            live->showPPScene();
    };
}

void KPrivacyPolicy::Awake() { InstallHook(engine()); }

void KPrivacyPolicy::Start() { openGame(); }

void KPrivacyPolicy::openGame() { engine().scenes().LoadScene(1); }

void KPrivacyPolicy::showPPScene() { engine().scenes().LoadScene("KPrivacyPolicy"); }

void KPrivacyPolicy::showPP() { ClientIdeSystem::Control("YinSiZhengCe"); }

void KPrivacyPolicy::onExit() { ClientIdeSystem::Control("ADShowQuit"); }

void KPrivacyPolicy::onEnter() {
    auto& prefs = engine().prefs();
    prefs.SetString(KPP::kAgreeKey, KPP::kAgreed);
    // Saved before the scene change, so the consent is stored by the time the next scene asks for
    // it.
    prefs.Save();
    openGame();
}

}  // namespace game
