/*
 * Drives audio sources and the audio service, then reads the play records kept by the silent
 * output to see what was really started, changed and ended. A test usually gives the fixture's
 * source a clip made in memory, starts it, lets time pass with Frames or RunSeconds, and compares
 * the source's own view of itself (isPlaying, time) with the output's record (startVolume, offset,
 * playedSeconds). Where the Frames calls stand matters: listener volume is checked with no frame
 * in between, while changes to plain fields such as volume, pitch and clip are checked after one
 * has run.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;
using enginetest::AudioTest;
using enginetest::MakeClip;

namespace {

// Margin for times that can be off by one update step; where a sum of steps can land just past it,
// the tests add 1e-6 for rounding.
constexpr double kFrame = 1.0 / 60.0;

TEST_F(AudioTest, PlayRecordsClipLoopAndVolumeTimesListener) {
    audio.SetListenerVolume(0.5f);
    source->SetClip(MakeClip("Sounds/Theme", 2));
    source->volume = 0.8f;
    source->loop = true;
    // Letting half a second pass before Play makes startTime differ from the clip's position, so a
    // record that stored the position (0) instead of the clock (0.5) would fail.
    RunSeconds(0.5f);
    source->Play();
    Frames(1);

    auto& r = Only("Sounds/Theme");
    // Source volume times listener volume: 0.8 * 0.5 = 0.4. Nothing changes after the start, so
    // the starting and the current volume agree.
    EXPECT_FLOAT_EQ(r.startVolume, 0.4f);
    EXPECT_FLOAT_EQ(r.volume, 0.4f);
    EXPECT_TRUE(r.loop);
    EXPECT_NEAR(r.startTime, 0.5, kFrame);
    EXPECT_TRUE(r.playing());
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, ClipThatEndsStopsTheSourceUnlessItLoops) {
    source->SetClip(MakeClip("Sounds/Once", 0.5f));
    source->Play();
    // 0.45 s into a 0.5 s clip the source still plays; the 0.1 s added below takes it to 0.55 s,
    // past the end, where the source has stopped by itself and its time reads 0 again.
    RunSeconds(0.45f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.45f, 0.01f);
    RunSeconds(0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
    auto& once = Only("Sounds/Once");
    EXPECT_FALSE(once.playing());
    EXPECT_NEAR(once.playedSeconds, 0.5, kFrame + 1e-6);

    source->SetClip(MakeClip("Sounds/Loop", 0.5f));
    source->loop = true;
    source->Play();
    RunSeconds(1.25f);
    EXPECT_TRUE(source->isPlaying());
    // The position wraps at the clip's length: 1.25 s into a 0.5 s loop is two full rounds plus
    // 0.25 s.
    EXPECT_NEAR(source->time(), 0.25f, 0.02f);
    EXPECT_TRUE(Only("Sounds/Loop").playing());
}

// Playback is real time: a click on a panel shown at time scale 0 is heard in full and ends.
TEST_F(AudioTest, PlaybackRunsOnRealTimeAtAnyTimeScale) {
    engine.time().timeScale = 0;
    source->SetClip(MakeClip("Sounds/Click", 0.2f));
    source->Play();
    RunSeconds(0.3f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(Only("Sounds/Click").playedSeconds, 0.2, kFrame + 1e-6);
}

TEST_F(AudioTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    source->SetClip(MakeClip("Sounds/Song", 1));
    source->Play();
    RunSeconds(0.3f);
    source->Pause();
    RunSeconds(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    EXPECT_NEAR(source->time(), 0.3f, 0.02f);
    // For the output a paused play is both paused and playing: the voice is held, not ended, which
    // is what lets UnPause go on with the same record.
    EXPECT_TRUE(out.plays().back().paused);
    EXPECT_TRUE(out.plays().back().playing());

    source->UnPause();
    RunSeconds(0.5f);
    EXPECT_TRUE(source->isPlaying());
    // The position goes on from 0.3 s to 0.8 s, without the two paused seconds. The next 0.3 s
    // would reach 1.1 s, so the one-second clip ends on its way.
    EXPECT_NEAR(source->time(), 0.8f, 0.02f);
    RunSeconds(0.3f);
    EXPECT_FALSE(source->isPlaying());
    // It sounded for the clip's length; the two paused seconds do not count.
    EXPECT_NEAR(Only("Sounds/Song").playedSeconds, 1.0, 2 * kFrame);
}

TEST_F(AudioTest, StopEndsThePlayAndRewinds) {
    source->SetClip(MakeClip("Sounds/Song", 1));
    source->Play();
    RunSeconds(0.4f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
    auto& r = Only("Sounds/Song");
    EXPECT_FALSE(r.playing());
    EXPECT_NEAR(r.stopTime, 0.4, kFrame);
    EXPECT_NEAR(r.playedSeconds, 0.4, kFrame);
}

// Where Play starts: a paused source resumes where it stood, a playing one restarts, a stopped
// one starts at 0 or where SetTime put it.
TEST_F(AudioTest, PlayStartsFromWhereTheSourceStands) {
    // Each case brings a source that has played for 0.5 s into one state; expectedOffset is where
    // in the clip the next Play must begin. The lambdas capture nothing, so they convert to a
    // plain function pointer.
    struct Case {
        const char* name;
        void (*prepare)(AudioSource*);
        float expectedOffset;
    } cases[] = {
        {"stopped", [](AudioSource* s) { s->Stop(); }, 0},
        {"paused", [](AudioSource* s) { s->Pause(); }, 0.5f},
        {"playing", [](AudioSource*) {}, 0},
        {"paused then rewound", [](AudioSource* s) { s->Pause(); s->SetTime(0); }, 0},
        {"stopped then set", [](AudioSource* s) { s->Stop(); s->SetTime(0.25f); }, 0.25f},
    };
    source->SetClip(MakeClip("Sounds/Song", 2));
    for (auto& c : cases) {
        source->Play();
        RunSeconds(0.5f);
        c.prepare(source);
        source->Play();
        EXPECT_NEAR(out.plays().back().offset, c.expectedOffset, 0.02f) << c.name;
        // A second Play must replace the earlier voice rather than sound on top of it, so one
        // voice is left even in the "playing" case.
        EXPECT_EQ(out.PlayingCount(), 1) << c.name;
        // Stop rewinds the source, so the next case's first Play begins at 0 whatever this case
        // left behind.
        source->Stop();
    }
}

TEST_F(AudioTest, PlayDelayedStartsAfterTheDelayInRealTime) {
    engine.time().timeScale = 0;  // the wait runs on, like the playback itself
    source->SetClip(MakeClip("Sounds/SprayLoop", 1));
    source->loop = true;
    source->PlayDelayed(0.3f);
    // During the wait the source already counts as playing, although the output has no record of
    // it until the delay is over.
    EXPECT_TRUE(source->isPlaying());
    RunSeconds(0.25f);
    EXPECT_TRUE(out.plays().empty());
    RunSeconds(0.1f);
    auto& r = Only("Sounds/SprayLoop");
    EXPECT_NEAR(r.startTime, 0.3, kFrame + 1e-6);
    EXPECT_FLOAT_EQ(r.offset, 0);
    EXPECT_TRUE(r.loop);
}

TEST_F(AudioTest, StopOrPauseDuringTheDelay) {
    source->SetClip(MakeClip("Sounds/SprayLoop", 1));
    source->PlayDelayed(0.3f);
    RunSeconds(0.1f);
    // Stop cancels the pending start: the second that follows is far longer than the 0.2 s left of
    // the delay, and still nothing is played.
    source->Stop();
    RunSeconds(1);
    EXPECT_TRUE(out.plays().empty());
    EXPECT_FALSE(source->isPlaying());

    source->PlayDelayed(0.3f);
    RunSeconds(0.1f);
    // Pause freezes what is left of the delay. With 0.1 s of 0.3 s used, 0.2 s remains, so 0.15 s
    // after UnPause is still too early and 0.25 s is enough.
    source->Pause();
    RunSeconds(1);
    EXPECT_TRUE(out.plays().empty());
    source->UnPause();
    RunSeconds(0.15f);
    EXPECT_TRUE(out.plays().empty());
    RunSeconds(0.1f);
    EXPECT_EQ(out.PlaysOf("Sounds/SprayLoop").size(), 1u);
}

TEST_F(AudioTest, ListenerVolumeAppliesToWhatIsPlayingAtOnce) {
    source->SetClip(MakeClip("Sounds/Theme", 10));
    source->volume = 0.6f;
    source->Play();
    auto other = GameObject::Create("Other")->AddComponent<AudioSource>();
    other->SetClip(MakeClip("Sounds/Click", 10));
    other->Play();
    Frames(1);

    // No frame runs between this call and the checks, so the listener's volume must be pushed to
    // the voices already playing as it is set.
    AudioListener::SetVolume(0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_FLOAT_EQ(out.Last("Sounds/Theme")->volume, 0);
    EXPECT_FLOAT_EQ(out.Last("Sounds/Click")->volume, 0);
    EXPECT_TRUE(out.Last("Sounds/Theme")->playing());  // silenced, not stopped

    // A sound started while the listener is at 0 is started, and unheard.
    auto late = GameObject::Create("Late")->AddComponent<AudioSource>();
    late->SetClip(MakeClip("Sounds/Late", 10));
    late->Play();
    EXPECT_FLOAT_EQ(out.Last("Sounds/Late")->startVolume, 0);

    // Back on, the music is heard at the volume its source has.
    AudioListener::SetVolume(1);
    EXPECT_FLOAT_EQ(out.Last("Sounds/Theme")->volume, 0.6f);
    EXPECT_FLOAT_EQ(out.Last("Sounds/Late")->volume, 1);

    // Values above the range are clamped, so 7 reads back as 1.
    AudioListener::SetVolume(7);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(AudioTest, SourceVolumeAndMuteChangesReachTheOutputByTheNextFrame) {
    source->SetClip(MakeClip("Sounds/Fire", 10));
    source->loop = true;
    source->Play();
    Frames(1);
    // A plain field write tells the output nothing by itself; the change is expected there once a
    // frame has run. startVolume keeps the 1 the play began with.
    source->volume = 0.25f;
    Frames(1);
    EXPECT_FLOAT_EQ(out.Last("Sounds/Fire")->volume, 0.25f);
    EXPECT_FLOAT_EQ(out.Last("Sounds/Fire")->startVolume, 1);
    source->mute = true;
    Frames(1);
    EXPECT_FLOAT_EQ(out.Last("Sounds/Fire")->volume, 0);
    EXPECT_TRUE(source->isPlaying());
    source->volume = 3;  // out of range reads as full
    source->mute = false;
    Frames(1);
    EXPECT_FLOAT_EQ(out.Last("Sounds/Fire")->volume, 1);
}

// The engine loop revs by its pitch, so a change must reach the playing voice and move the clip's
// position at that speed.
TEST_F(AudioTest, PitchChangesReachThePlayingVoiceAndSetTheSpeed) {
    source->SetClip(MakeClip("Sounds/Engine", 10));
    source->loop = true;
    source->Play();
    Frames(1);
    source->pitch = 2;
    RunSeconds(1);
    EXPECT_FLOAT_EQ(out.Last("Sounds/Engine")->pitch, 2);
    EXPECT_EQ(out.PlaysOf("Sounds/Engine").size(), 1u);  // the same voice, not a restart
    // One second at pitch 2 moves the position by two clip seconds; the wide margin takes in the
    // first frame, which ran at pitch 1.
    EXPECT_NEAR(source->time(), 2.0f, 0.1f);
}

// The sound player removes a one-shot's object after its lifetime in game time; a longer clip
// is cut there.
TEST_F(AudioTest, DestroyingTheObjectCutsTheClip) {
    source->SetClip(MakeClip("Sounds/Win", 2.5f));
    source->Play();
    Destroy(object, 1.0f);
    RunSeconds(1.5f);
    // The checks read the output's record because the source was destroyed along with its object.
    // The cut comes at 1.0 s of a 2.5 s clip.
    auto& r = Only("Sounds/Win");
    EXPECT_FALSE(r.playing());
    EXPECT_NEAR(r.playedSeconds, 1.0, 2 * kFrame);
}

TEST_F(AudioTest, DisabledSourceDoesNotPlayAndDisablingStops) {
    source->SetClip(MakeClip("Sounds/Theme", 5));
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(out.plays().back().playing());

    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // The refused Play leaves a log line but no new record, so the count stays at the one play
    // from before the object was disabled.
    EXPECT_EQ(out.plays().size(), 1u);
    EXPECT_TRUE(log.Contains("disabled audio source"));

    source->playOnAwake = true;
    object->SetActive(true);  // enabling with playOnAwake plays
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(out.plays().size(), 2u);
}

TEST_F(AudioTest, ChangingTheClipUnderAPlayingSourceStopsIt) {
    source->SetClip(MakeClip("Sounds/A", 5));
    source->Play();
    Frames(1);
    // Writing the field goes round SetClip, so the source has to notice the swap during a frame.
    // It then stops the old clip and does not start the new one.
    source->clip.value = MakeClip("Sounds/B", 5);
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(Only("Sounds/A").playing());
    EXPECT_TRUE(out.PlaysOf("Sounds/B").empty());
}

TEST_F(AudioTest, OneShotsLayerOverTheClipAndEndWithTheirOwn) {
    source->SetClip(MakeClip("Sounds/Loop", 1));
    source->loop = true;
    source->volume = 0.5f;
    source->Play();
    // A one-shot's volume is its own scale times the source's volume: 0.5 * 0.5 = 0.25 here, and
    // 0.5 for the next one, whose scale is left out and counts as 1.
    source->PlayOneShot(MakeClip("Sounds/Hit", 0.2f), 0.5f);
    source->PlayOneShot(MakeClip("Sounds/Hit", 0.2f));
    EXPECT_EQ(out.PlayingCount(), 3);
    auto hits = out.PlaysOf("Sounds/Hit");
    EXPECT_FLOAT_EQ(hits[0]->startVolume, 0.25f);
    EXPECT_FLOAT_EQ(hits[1]->startVolume, 0.5f);
    EXPECT_FALSE(hits[0]->loop);

    // Both 0.2 s hits have ended by now, which leaves the loop as the one voice; the one-shots
    // neither replaced the source's clip nor stopped it.
    RunSeconds(0.3f);
    EXPECT_EQ(out.PlayingCount(), 1);
    EXPECT_EQ(source->clip.path, "Sounds/Loop");
    EXPECT_TRUE(source->isPlaying());

    source->PlayOneShot(MakeClip("Sounds/Hit", 0.2f));
    // Stop ends the one-shot as well as the loop, so no voice is left.
    source->Stop();
    EXPECT_EQ(out.PlayingCount(), 0);
}

TEST_F(AudioTest, LooseSoundPlaysOnceUnderTheListener) {
    audio.SetListenerVolume(0.5f);
    // The returned id is the handle to the voice, as no source owns it. 0 means nothing was
    // started, which is also the answer for a null clip.
    VoiceId voice = audio.PlayClipAtPoint(MakeClip("Sounds/Splash", 0.2f), {1, 2, 3});
    ASSERT_NE(voice, 0);
    EXPECT_FLOAT_EQ(out.Find(voice)->startVolume, 0.5f);
    RunSeconds(0.1f);
    EXPECT_TRUE(out.Find(voice)->playing());
    RunSeconds(0.15f);
    EXPECT_FALSE(out.Find(voice)->playing());
    EXPECT_EQ(audio.PlayClipAtPoint(nullptr, {}), 0);
}

TEST_F(AudioTest, MissingClipLoadsAsNothingWithOneLogLineAndPlaysNothing) {
    LogCapture log;
    EXPECT_EQ(LoadClip("Sounds/NoSuchSound"), nullptr);
    EXPECT_EQ(log.Count("Sounds/NoSuchSound"), 1);
    // A path that climbs out with ".." is refused with null, like a clip that is not found.
    EXPECT_EQ(LoadClip("../outside/Sounds/Button"), nullptr);

    source->SetClip("Sounds/NoSuchSound");
    source->Play();
    source->PlayOneShot(nullptr);
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(out.plays().empty());
}

TEST_F(AudioTest, ClipsLoadByPathOnceAndFromTemplates) {
    auto button = LoadClip("Sounds/Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->path, "Sounds/Button");
    // Comparing the pointers shows that a second load hands out the same clip object, not an equal
    // copy.
    EXPECT_EQ(button, LoadClip("Sounds/Button"));
    EXPECT_GT(button->length(), 0);

    Template speaker{"test/Speaker", nlohmann::json::parse(R"({"name": "Music", "components": [
        {"type": "AudioSource", "fields": {"clip": "Sounds/BGM", "volume": 0.7, "loop": true, "playOnAwake": true}}]})")};
    // playOnAwake starts the music within Instantiate: the checks below run without a frame, so
    // the fields must be filled in before the source is enabled.
    GameObject* music = Instantiate(speaker);
    auto* s = music->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->clip);
    EXPECT_TRUE(s->isPlaying());
    auto& r = Only("Sounds/BGM");
    EXPECT_TRUE(r.loop);
    EXPECT_FLOAT_EQ(r.startVolume, 0.7f);
}

TEST_F(AudioTest, SwitchingTheOutputCarriesPlayingSourcesOver) {
    source->SetClip(MakeClip("Sounds/Theme", 5));
    source->Play();
    RunSeconds(1);
    // The checks use the reference returned here, because the fixture's out was bound to the
    // output in use before the switch. The new output gets one play, started at the 1 s already
    // heard.
    auto& fresh = audio.UseNull();
    ASSERT_EQ(fresh.plays().size(), 1u);
    EXPECT_NEAR(fresh.plays()[0].offset, 1.0f, 0.02f);
    EXPECT_TRUE(fresh.plays()[0].playing());
    source->Stop();
    EXPECT_FALSE(fresh.plays()[0].playing());
}

}  // namespace
