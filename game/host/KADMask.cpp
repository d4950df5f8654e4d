/*
 * Hides an overlay at start and again whenever the host's mask message arrives. Awake installs a
 * hook that searches for the live mask on each message, so it holds no pointer to this component
 * and does nothing without one.
 */
#include "game/host/KADMask.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/host/ClientIdeMessage.h"

namespace game {

SIREN_COMPONENT(KADMask, engine::NoBase) {
    t.Field("View", &KADMask::View);
    t.Operation("Show", &KADMask::Show);
}

void KADMask::InstallHook(engine::Engine& engine) {
    engine.Service<ReceiverHooks>().adMask = [](const std::string& payload) {
        if (auto* live = engine::FindObjectOfType<KADMask>()) live->Show(payload);
    };
}

void KADMask::Awake() { InstallHook(engine()); }

void KADMask::Start() { View->SetActive(false); }

void KADMask::Show(std::string) { View->SetActive(false); }

}  // namespace game
