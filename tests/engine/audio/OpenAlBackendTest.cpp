#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;
using enginetest::AudioTest;
using enginetest::MakeClip;

namespace {

// The real mixer on SDL's dummy device: no sound card needed, but every mixer call is real.
struct OpenAlTest : AudioTest {
    OpenAlBackend* mixer = nullptr;
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!audio.UseDevice()) GTEST_SKIP() << "SDL cannot open an audio device here";
        mixer = dynamic_cast<OpenAlBackend*>(&audio.backend());
        ASSERT_NE(mixer, nullptr);
    }
};

TEST_F(OpenAlTest, PlaysAGeneratedClipWithGainFromSourceAndListenerAndFollowsPitch) {
    source->SetClip("Sounds/Button");
    ASSERT_TRUE(source->clip);
    source->volume = 0.5f;
    source->Play();
    auto* echo = GameObject::Create("Echo")->AddComponent<AudioSource>();
    echo->SetClip("Sounds/Button");
    echo->Play();
    EXPECT_EQ(mixer->ActiveVoices(), 2);
    EXPECT_EQ(mixer->LoadedClips(), 1);  // one upload however many play it
    const VoiceId first = 1;  // a fresh mixer numbers its voices from 1
    EXPECT_FLOAT_EQ(mixer->VoiceGain(first), 0.5f);
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer->VoiceGain(first), 0.25f);
    source->pitch = 1.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(mixer->VoicePitch(first), 1.5f);

    RunSeconds(source->clip->length() / 1.5f + 0.2f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(mixer->ActiveVoices(), 0);
    EXPECT_EQ(mixer->LoadedClips(), 0);  // the samples left the mixer with the last voice
}

TEST_F(OpenAlTest, OverlappingSoundsPauseResumeAndLateStartsAllPlay) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        auto* s = GameObject::Create("Temp")->AddComponent<AudioSource>();
        s->SetClip("Sounds/BGM");
        s->Play();
        sources.push_back(s);
    }
    EXPECT_EQ(mixer->ActiveVoices(), 40);
    EXPECT_EQ(mixer->LoadedClips(), 0);  // the music streams: none of it is uploaded whole
    sources[0]->Pause();
    sources[0]->UnPause();
    sources[1]->SetTime(4.0f);
    sources[2]->SetTime(100.0f);  // past the end: clamped, nothing breaks
    Frames(2);
    EXPECT_TRUE(sources[1]->isPlaying());
    for (auto* s : sources) s->Stop();
    EXPECT_EQ(mixer->ActiveVoices(), 0);
}

// A frame far longer than what a stream keeps queued (a level loading on a slow machine) lets
// the music run dry; it goes on afterwards rather than ending early.
TEST_F(OpenAlTest, StreamedMusicThatRanDryDuringALongFrameGoesOn) {
    source->SetClip("Sounds/BGM");
    source->loop = true;
    source->Play();
    Frames(1);
    ASSERT_EQ(mixer->ActiveVoices(), 1);
    const long long before = mixer->framesMixed();
    while (mixer->framesMixed() - before < 66150) SDL_Delay(20);  // 1.5 s mixed, no frame between
    Frames(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(mixer->ActiveVoices(), 1);
    EXPECT_FALSE(mixer->VoiceHeld(1));
}

TEST_F(OpenAlTest, ClipMadeInMemoryPlaysAndSwitchingBackToSilenceCarriesOver) {
    source->SetClip(MakeClip("Sounds/Made", 3));
    source->Play();
    EXPECT_EQ(mixer->ActiveVoices(), 1);
    RunSeconds(0.5f);
    auto& silent = audio.UseNull();
    ASSERT_EQ(silent.plays().size(), 1u);
    EXPECT_NEAR(silent.plays()[0].offset, 0.5f, 0.05f);
}

// No device (here: a driver that does not exist): one line, and the game goes on silently.
TEST_F(AudioTest, DeviceThatDoesNotOpenFallsBackToTheSilentOutput) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    std::string saved = was ? was : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    bool opened = audio.UseDevice();
    if (was)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(opened);
    EXPECT_EQ(log.Count("audio device unavailable"), 1);
    ASSERT_NE(audio.nullBackend(), nullptr);
    source->SetClip(MakeClip("Sounds/Theme", 1));
    source->Play();
    EXPECT_EQ(audio.nullBackend()->PlayingCount(), 1);
}

TEST_F(OpenAlTest, OutputPauseHoldsEveryVoiceAndGivesBackOnlyWhatTheCallerLeftPlaying) {
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->SetClip("Sounds/BGM");
    music->Play();
    source->SetClip("Sounds/BGM");
    source->Play();
    source->Pause();
    const VoiceId musicVoice = 1, pausedVoice = 2;

    audio.SetOutputPaused(true);
    EXPECT_TRUE(mixer->VoiceHeld(musicVoice));
    // A sound started while the app is in the background waits as well.
    auto* late = GameObject::Create("Late")->AddComponent<AudioSource>();
    late->SetClip("Sounds/Button");
    late->Play();
    EXPECT_TRUE(mixer->VoiceHeld(3));
    // Unpausing a source in the background does not let it sound before the app is back.
    source->UnPause();
    EXPECT_TRUE(mixer->VoiceHeld(pausedVoice));
    source->Pause();

    audio.SetOutputPaused(false);
    EXPECT_FALSE(mixer->VoiceHeld(musicVoice));
    EXPECT_FALSE(mixer->VoiceHeld(3));
    EXPECT_TRUE(mixer->VoiceHeld(pausedVoice));
}

}  // namespace
