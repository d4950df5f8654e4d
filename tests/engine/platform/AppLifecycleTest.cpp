/*
 * Checks that going to the background writes preferences to disk and silences the output, and that
 * coming back lifts the silence without disturbing what the game itself had paused. Each test
 * injects SDL events through the real queue, lets the platform pump them, runs some frames, then
 * reads the database file and the silent backend. The fixture's `voice` has to be set before
 * playing time is read.
 */
#include "engine/platform/AppLifecycle.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Preferences.h"
#include "engine/platform/SdlPlatform.h"
#include "tests/engine/audio/AudioFixture.h"

namespace {

namespace fs = std::filesystem;

SDL_Event AppEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// The game as the event pump drives it: a preference store on disk, a looping source and the
// silent output, with SDL's events injected the way a phone or a window manager sends them.
class AppLifecycleTest : public enginetest::AudioTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The process id keeps test processes that run side by side off each other's file; tests
        // within one process share the name, hence the removal before and after.
        file = fs::temp_directory_path() / ("siren-lifecycle-" + std::to_string(getpid()) + ".sqlite");
        fs::remove(file);
        engine.SetPreferences(std::make_unique<engine::Preferences>(file));
        source->SetClip(enginetest::MakeClip("Sounds/Music", 10));
        source->loop = true;
        source->Play();
        Frames(1);
    }
    void TearDown() override {
        SDL_Quit();
        fs::remove(file);
    }

    // Pushes, pumps and then runs 30 frames, so on return the event has been handled and a voice
    // that may play has had time to advance.
    void Send(SDL_Event event) {
        SDL_PushEvent(&event);
        platform.PumpEvents();
        Frames(30);
    }
    // What a fresh start of the game would read: only what reached the disk.
    int Stored(const char* key) { return engine::Preferences(file).GetInt(key, -1); }
    // Dereferences the lookup directly, so `voice` must name one that the backend knows.
    double Played() { return out.Find(voice)->playedSeconds; }

    fs::path file;
    engine::SdlPlatform platform{engine};
    engine::VoiceId voice = 0;
};

TEST_F(AppLifecycleTest, BackgroundSavesAndHoldsTheSoundForegroundResumes) {
    struct Case {
        const char* name;
        SDL_Event away;
        SDL_Event back;
    };
    const Case cases[] = {
        {"phone, will enter", AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_WILLENTERFOREGROUND)},
        {"phone, did enter", AppEvent(SDL_APP_DIDENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)},
        {"desktop window", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
    };
    // Counts up per case (101, 102, 103), so a value saved in an earlier round cannot satisfy a
    // later one.
    int coins = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        voice = out.plays().back().voice;
        engine.prefs().SetInt("TestCoins", ++coins);
        ASSERT_NE(Stored("TestCoins"), coins) << "written but not saved yet";

        Send(c.away);
        EXPECT_EQ(Stored("TestCoins"), coins);
        EXPECT_TRUE(engine.Service<engine::AppLifecycle>().inBackground());
        EXPECT_TRUE(out.outputPaused());
        // Exact equality is fair below: a held output adds nothing at all to the playing time, so
        // there is no rounding to allow for.
        const double held = Played();
        Frames(60);
        EXPECT_EQ(Played(), held) << "the output went on playing in the background";
        // The game itself still thinks its music plays: nothing it decided was undone.
        EXPECT_TRUE(source->isPlaying());

        Send(c.back);
        EXPECT_FALSE(engine.Service<engine::AppLifecycle>().inBackground());
        EXPECT_FALSE(out.outputPaused());
        EXPECT_GT(Played(), held);
    }
}

// The game's own pause and the background hold must stay separate: returning lifts only the hold,
// and the source is heard again only after its own UnPause.
TEST_F(AppLifecycleTest, WhatTheGamePausedStaysPausedAfterComingBack) {
    source->Pause();
    Send(AppEvent(SDL_APP_DIDENTERBACKGROUND));
    Send(AppEvent(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_TRUE(source->isPaused());
    EXPECT_FALSE(out.plays().back().audible());
    source->UnPause();
    Frames(1);
    EXPECT_TRUE(out.plays().back().audible());
}

}  // namespace
