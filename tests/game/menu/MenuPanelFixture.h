#pragma once
// A menu panel over its real template: the UI fixture plus a throw-away preference store, silent
// audio, the sound player and a local clock the test sets. A fresh engine speaks English.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/platform/Clock.h"
#include "game/host/HostDelivery.h"
#include "game/host/LanguageManager.h"
#include "game/ui/BKMusic.h"
#include "tests/game/ui/UiFixture.h"
#include "tests/support/GameFixture.h"

namespace menutest {

class MenuPanelTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        testsupport::UseStoreAndSilence(engine, dir);
        testsupport::CreateSoundPlayerWithMusic();
        SetClock("2026-03-10 10:00:00");
        Frames(1);
    }
    void TearDown() override { UiTest::TearDown(); }

    void SetClock(const std::string& when) {
        engine.Service<engine::Clock>().Set(*engine::LocalDateTime::Parse(when));
    }
    engine::Preferences& prefs() { return engine.prefs(); }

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
    // Shown and past its pop-in.
    template <class P>
    P* Open() {
        P* panel = ui().ShowPanel<P>();
        RunSeconds(0.5f);
        return panel;
    }

    // The host calls made from here on, as "method(argument)", without the channel requests.
    void Mark() { mark = host.Calls().size(); }
    std::vector<std::string> NewCalls() const {
        std::vector<std::string> out;
        for (size_t i = mark; i < host.Calls().size(); ++i)
            if (host.Calls()[i].method != "onChannelInfo")
                out.push_back(host.Calls()[i].method + "(" + host.Calls()[i].argument + ")");
        return out;
    }

    // The one-shot sounds alive now (each click plays one for a second).
    std::vector<engine::AudioSource*> Clicks() const {
        std::vector<engine::AudioSource*> out;
        for (auto* temp : engine::GameObject::FindGameObjectsWithTag(game::BKMusic::kTempTag))
            out.push_back(temp->GetComponent<engine::AudioSource>());
        return out;
    }

    static bool Visible(engine::Component* element) { return element && element->gameObject()->activeInHierarchy(); }

    testsupport::ScratchFolder dir{"siren-menu"};
    size_t mark = 0;
    engine::LogCapture log;
};

}  // namespace menutest
