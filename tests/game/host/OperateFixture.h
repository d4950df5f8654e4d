#pragma once
// The operate events over their real templates: the UI fixture plus a throw-away preference
// store, silent audio and the sound player; a fresh engine speaks English. The game runs at normal speed until a
// panel pauses it, so every wait here counts real frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "game/host/HostDelivery.h"
#include "game/host/KOperateFunction.h"
#include "game/host/LanguageManager.h"
#include "game/ui/BKMusic.h"
#include "tests/game/ui/UiFixture.h"
#include "tests/support/GameFixture.h"

namespace operatetest {

class OperateTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        testsupport::UseStoreAndSilence(engine, dir);
        testsupport::CreateSoundPlayer();
        Frames(1);
    }
    void TearDown() override {
        // The engine's guard keeps the game going after a failing callback; here that is a fault.
        for (const auto& line : log.Lines()) EXPECT_EQ(line.find("exception in "), std::string::npos) << line;
        UiTest::TearDown();
    }

    // The receiver of host messages as the shipped scene sets it up.
    game::KOperateFunction* CreateOperate() {
        auto* operate = engine::GameObject::Create("Operate")->AddComponent<game::KOperateFunction>();
        operate->LBR = "UI/Operate/LBR";
        operate->RP = "UI/Operate/RP";
        return operate;
    }

    // Delivered at the start of the next frame, as the host's messages are.
    void Send(const std::string& message, const std::string& payload) {
        engine.Service<game::HostDelivery>().inbox().Post(message, payload);
        Frames(1);
    }

    // The panel of that type as the panel manager holds it, or nullptr.
    template <class P>
    P* Live() {
        return static_cast<P*>(ui().Find(game::UIManager::KeyOf<P>()));
    }
    template <class P>
    bool Shown() {
        P* panel = Live<P>();
        return panel && panel->gameObject()->activeSelf();
    }

    int Calls(const std::string& method, const std::string& argument) const {
        int n = 0;
        for (const auto& call : host.Calls()) n += call.method == method && call.argument == argument;
        return n;
    }

    // A seed under which the prize table's first roll comes out as `row`.
    static unsigned SeedRolling(int row) {
        for (unsigned seed = 1;; ++seed)
            if (engine::Random(seed).RangeInclusive(0, 5) == row) return seed;
    }

    float timeScale() { return engine.time().timeScale; }

    testsupport::ScratchFolder dir{"siren-operate"};
    engine::LogCapture log;
};

}  // namespace operatetest
