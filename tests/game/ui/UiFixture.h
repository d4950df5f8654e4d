#pragma once
// The smallest running UI: a fresh engine with the test panel templates mounted, the scripted
// host answering the channel request, and a receiver to deliver the answers.
#include <filesystem>

#include "engine/canvas/Button.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/host/ScriptedHost.h"
#include "game/host/ClientIdeMessage.h"
#include "game/host/HostBridge.h"
#include "game/host/HostDelivery.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIManager.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/support/GameFixture.h"

namespace uitest {

// Counts its Init calls; templates under tests/game/ui/assets/UI.
class ProbePanel : public game::BasePanel {
public:
    int inits = 0;
    void Init() override { ++inits; }
};
class OtherProbePanel : public ProbePanel {};
// Wires its close button without looking, as the shop does; its template names the button by a
// path that was renamed in the tree (CloseBtn), so the button is never found.
class ClosingProbePanel : public game::BasePanel {
public:
    engine::Ref<engine::Button> closeBtn;
    void Init() override {
        closeBtn->onClick.AddListener([] {});
    }
};

class UiTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        engine.resources().Mount(std::filesystem::path(SIREN_TESTS_DIR) / "game/ui/assets");
        game::UseScriptedHost(engine, host);
        testsupport::CreateReceiver("Receiver");
    }
    void TearDown() override { engine.Service<game::HostBridge>().activity = nullptr; }

    game::UIManager& ui() { return game::UIManager::Instance(); }
    static engine::RectTransform* Form(game::BasePanel* panel) { return panel->formTransForm.Get(); }

    engine::ScriptedHost host;
};

}  // namespace uitest
