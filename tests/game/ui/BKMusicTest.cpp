/*
 * Tests the game's sound player against a silent audio output that records each play, so the tests
 * can ask what started, at which volume and for how long. Each test builds the player with
 * CreatePlayer, drives the engine frame by frame and then reads the records, the stored volumes
 * and the temporary objects that carry single sounds. Relaunch replaces the engine while keeping
 * the preference file, so pointers taken from the earlier run are no longer valid after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "game/progress/BrawnManager.h"
#include "game/ui/BKMusic.h"
#include "tests/support/GameFixture.h"

namespace {
namespace fs = std::filesystem;
using game::BKMusic;

// A running engine over its own preference file, the silent audio output, and clips made in
// memory with round lengths. Relaunch ends the run and starts a new one over the same file.
class SoundTest : public testing::Test {
protected:
    void SetUp() override { Relaunch(); }
    void TearDown() override { engine.reset(); }

    void Relaunch() {
        // The old engine must be gone before the next one opens the same preference file. Creating
        // the new one by assignment alone would let both exist for a moment.
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        testsupport::UseStoreIn(*engine, dir);
        engine->scenes().SetBuildList({"StartScene", "MainScene"});
        out = &engine->Service<engine::AudioService>().UseNull();
        // Clips come from the lengths table instead of from disk. A path that is not in the table
        // gives null, so a test that needs another sound must add it there.
        engine->resources().RegisterLoader<engine::AudioClip>(
            [this](engine::Resources&, std::string_view path) -> std::shared_ptr<engine::AudioClip> {
                auto it = lengths.find(std::string(path));
                return it == lengths.end() ? nullptr : MakeClip(it->first, it->second);
            });
    }

    static std::shared_ptr<engine::AudioClip> MakeClip(std::string path, float seconds) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->path = std::move(path);
        clip->sampleRate = 1000;
        // At 1000 samples a second a 0.5 second clip has 500 samples. Adding 0.5 rounds to the
        // nearest count, since the cast alone would drop a sample when the product falls just
        // short.
        clip->samples.assign(static_cast<size_t>(seconds * 1000 + 0.5f), 0);
        return clip;
    }

    // The sound player as the start scene lays it out: a looping music source beside it.
    BKMusic* CreatePlayer() {
        auto* object = engine::GameObject::Create("BKMusic");
        music = object->AddComponent<engine::AudioSource>();
        music->loop = true;
        music->playOnAwake = false;
        // The object stays inactive while the player is added and its fields are filled, so it
        // first wakes with the music source and voice names in place.
        object->SetActive(false);
        auto* player = object->AddComponent<BKMusic>();
        player->bgmSource = music;
        // Bare names: the clips that are played carry the `Sounds/` prefix, which is how the
        // lengths table lists them.
        player->talkVoiceRes = {"Voice1", "Voice2", "Voice3", "Voice4"};
        object->SetActive(true);
        return player;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Tick(1.0f / 60.0f);
    }
    // Rounds to whole frames at 60 a second: 0.55 seconds become 33 frames.
    void RunSeconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

    engine::Preferences& prefs() { return engine->prefs(); }
    std::vector<engine::GameObject*> TempSounds() const {
        return engine::GameObject::FindGameObjectsWithTag(BKMusic::kTempTag);
    }

    testsupport::ScratchFolder dir{"siren-sound"};
    std::unique_ptr<engine::Engine> engine;
    engine::NullAudioBackend* out = nullptr;
    engine::AudioSource* music = nullptr;
    std::map<std::string, float> lengths = {
        {"Sounds/BGM", 8},     {"Sounds/Button", 0.1f}, {"Sounds/Win", 3},
        {"Sounds/Voice1", 0.5f}, {"Sounds/Voice2", 0.5f}, {"Sounds/Voice3", 0.5f},
        {"Sounds/Voice4", 0.5f}, {"Sounds/defaultenginesounds/DefaultEngineStart", 3},
    };
};

TEST_F(SoundTest, CreationSwitchesSoundOnAndTheSoundPlayerSurvivesSceneLoads) {
    // Both volumes are stored as zero first, so the values of 1 below can only have been written
    // when the player was created.
    prefs().SetFloat("GameMusicValue", 0);
    prefs().SetFloat("GameSoundValue", 0);
    prefs().Save();

    BKMusic* player = CreatePlayer();

    EXPECT_EQ(&BKMusic::Instance(), player);
    EXPECT_EQ(prefs().GetFloat("GameMusicValue"), 1.0f);
    EXPECT_EQ(prefs().GetFloat("GameSoundValue"), 1.0f);
    EXPECT_FALSE(prefs().HasUnsavedChanges());

    engine->scenes().LoadScene("MainScene");
    Frames(1);
    EXPECT_EQ(&BKMusic::Instance(), player);
}

TEST_F(SoundTest, ASecondLaunchAfterSwitchingSoundOffStartsWithSoundOn) {
    CreatePlayer()->StopSounds();
    Frames(1);
    ASSERT_EQ(prefs().GetFloat("GameMusicValue"), 0.0f);

    Relaunch();
    // With the old engine gone, Instance must throw instead of handing out the destroyed player.
    EXPECT_THROW(BKMusic::Instance(), std::logic_error) << "the old run's player is gone";
    CreatePlayer();

    EXPECT_EQ(game::BrawnManager::Instance().MusicValue(), 1.0f);
    EXPECT_EQ(game::BrawnManager::Instance().SoundValue(), 1.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(SoundTest, PlayMusicRestartsTheMusicSourceAtTheStoredMusicVolume) {
    engine::LogCapture log;
    BKMusic* player = CreatePlayer();
    player->PlayMusic("Sounds/BGM");
    // Moves two seconds into the clip, so that a restart at offset 0 can be told from music that
    // simply went on.
    RunSeconds(2);
    // Changes the stored value between the two calls; the second PlayMusic has to read it again to
    // play at 0.5.
    game::BrawnManager::Instance().MusicValue(0.5f);
    player->PlayMusic("Sounds/BGM");
    Frames(1);

    const engine::PlayRecord* now = out->Last("Sounds/BGM");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(out->PlayingCount(), 1) << "the music source plays one clip at a time";
    EXPECT_TRUE(now->audible());
    EXPECT_EQ(now->offset, 0.0f) << "restarts from the beginning";
    EXPECT_FLOAT_EQ(now->volume, 0.5f);
    EXPECT_TRUE(now->loop) << "looping is the music source's own setting";
    EXPECT_EQ(log.Count("播放音乐Sounds/BGM"), 2);

    player->StopMusic();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(music->mute);
    EXPECT_EQ(music->volume, 0.0f);
}

TEST_F(SoundTest, TheSoundSwitchSilencesEverythingAndBringsTheMusicBack) {
    BKMusic* player = CreatePlayer();
    player->PlayMusic("Sounds/BGM");
    player->PlayVoice();
    Frames(1);

    // The switch removes the running voice line, but a sound asked for afterwards still gets its
    // own object. It plays unheard because the listener's volume is 0.
    player->StopSounds();
    player->PlaySound("Sounds/Button");
    Frames(1);

    ASSERT_EQ(TempSounds().size(), 1u) << "the voice line went with the switch; only the click is left";
    EXPECT_EQ(TempSounds()[0]->GetComponent<engine::AudioSource>()->clip->path, "Sounds/Button");
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(prefs().GetFloat("GameMusicValue"), 0.0f);
    EXPECT_EQ(prefs().GetFloat("GameSoundValue"), 0.0f);
    const engine::PlayRecord* bgm = out->Last("Sounds/BGM");
    const engine::PlayRecord* click = out->Last("Sounds/Button");
    ASSERT_TRUE(bgm && click) << "the click still plays, on its own object";
    // Switched off means inaudible, not stopped: the music keeps its place, so OpenSounds can
    // bring it back without a second play.
    EXPECT_TRUE(bgm->playing());
    EXPECT_FALSE(bgm->audible());
    EXPECT_FALSE(click->audible());

    const size_t playsBefore = out->plays().size();
    player->OpenSounds();
    Frames(1);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(prefs().GetFloat("GameMusicValue"), 1.0f);
    EXPECT_EQ(prefs().GetFloat("GameSoundValue"), 1.0f);
    EXPECT_EQ(out->PlaysOf("Sounds/BGM").size(), 1u) << "the music is not restarted";
    EXPECT_TRUE(bgm->audible());
    EXPECT_FLOAT_EQ(bgm->volume, 1.0f);
    EXPECT_FALSE(prefs().HasUnsavedChanges());
    // Voice lines last 0.5 seconds, so a loop that was still running would have added a play
    // within this second.
    RunSeconds(1);
    EXPECT_EQ(out->plays().size(), playsBefore) << "the voice loop stays off";
}

TEST_F(SoundTest, OneShotSoundsAreCutWhenTheirObjectGoesAfterItsLifetimeInGameTime) {
    struct Case {
        const char* clip;
        float lifetime;  // 0 = the default of one second
        float expected;
    };
    // Both clips last 3 seconds, longer than either lifetime, so the sound ends because its object
    // goes and not because the clip runs out.
    for (Case c : {Case{"Sounds/Win", 0, 1.0f}, Case{"Sounds/defaultenginesounds/DefaultEngineStart", 2, 2.0f}}) {
        SCOPED_TRACE(c.clip);
        BKMusic* player = CreatePlayer();
        if (c.lifetime > 0)
            player->PlaySound(c.clip, c.lifetime);
        else
            player->PlaySound(c.clip);

        auto temps = TempSounds();
        ASSERT_EQ(temps.size(), 1u);
        EXPECT_EQ(temps[0]->name(), "SoundTempObj");
        // Looks 0.1 seconds before and after the expected end. For the default lifetime that is
        // after 54 and after 66 frames.
        RunSeconds(c.expected - 0.1f);
        EXPECT_EQ(TempSounds().size(), 1u);
        RunSeconds(0.2f);
        EXPECT_TRUE(TempSounds().empty());
        const engine::PlayRecord* play = out->Last(c.clip);
        ASSERT_NE(play, nullptr);
        EXPECT_FALSE(play->playing());
        EXPECT_NEAR(play->playedSeconds, c.expected, 0.05);
        // Gives the next case a fresh engine, so there are never two players in one run.
        Relaunch();
    }
}

TEST_F(SoundTest, OneShotSoundsStayWhileTheTimeScaleIsZero) {
    BKMusic* player = CreatePlayer();
    engine->time().timeScale = 0;
    player->PlaySound("Sounds/Win");
    player->PlaySound("Sounds/Win");
    // Twice the default lifetime passes in real time, but none in game time, so the objects must
    // remain. The 3 second clips are still playing too, so sound does not follow the time scale.
    RunSeconds(2);

    EXPECT_EQ(TempSounds().size(), 2u) << "overlapping sounds each keep their own source";
    EXPECT_EQ(out->PlayingCount(), 2);

    engine->time().timeScale = 1;
    RunSeconds(1.1f);
    EXPECT_TRUE(TempSounds().empty());
}

TEST_F(SoundTest, NumberedSourcesReplayFromTheStartAtTheSoundVolume) {
    BKMusic* player = CreatePlayer();
    auto* object = engine::GameObject::Create("Horn");
    auto* horn = object->AddComponent<engine::AudioSource>();
    horn->SetClip(engine::LoadClip("Sounds/Win"));
    // Loop and mute are set to the opposite of what PlaySound must leave behind, so the checks
    // show that it sets both itself.
    horn->loop = true;
    horn->mute = true;
    player->BtnSources = {horn};
    game::BrawnManager::Instance().SoundValue(0.25f);

    player->PlaySound(0);
    RunSeconds(0.5f);
    player->PlaySound(0);
    Frames(1);

    const engine::PlayRecord* now = out->Last("Sounds/Win");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(out->PlayingCount(), 1);
    EXPECT_TRUE(now->audible()) << "unmuted";
    EXPECT_EQ(now->offset, 0.0f);
    EXPECT_FALSE(now->loop);
    EXPECT_FLOAT_EQ(now->volume, 0.25f);
    // The list holds one source, so index 1 is the first one outside it.
    EXPECT_THROW(player->PlaySound(1), std::out_of_range);
}

TEST_F(SoundTest, TheVoiceLoopPlaysLineAfterLineUntilCleared) {
    BKMusic* player = CreatePlayer();
    player->PlayVoice();
    Frames(1);
    ASSERT_EQ(TempSounds().size(), 1u);

    // With the frame above this makes 34 frames, about 0.57 seconds: past the first 0.5 second
    // line and inside the second.
    RunSeconds(0.55f);
    EXPECT_EQ(out->plays().size(), 2u) << "the next line starts when the first has ended";
    EXPECT_EQ(TempSounds().size(), 2u) << "the previous line's object goes one second later";
    RunSeconds(1.0f);
    // By now about 1.57 seconds have passed, and lines starting at roughly 0, 0.5, 1 and 1.5
    // seconds make four.
    EXPECT_GE(out->plays().size(), 4u);
    for (const auto& play : out->plays()) EXPECT_TRUE(play.clip.starts_with("Sounds/Voice")) << play.clip;

    player->ClaerVoice();
    EXPECT_EQ(out->PlayingCount(), 0) << "silent at once";
    Frames(1);
    EXPECT_TRUE(TempSounds().empty());
    size_t lines = out->plays().size();
    // Long enough for several lines, so an unchanged count means the loop itself has ended and not
    // just the line that was playing.
    RunSeconds(2);
    EXPECT_EQ(out->plays().size(), lines);

    // Once cleared, a new loop plays one line and ends.
    player->PlayVoice();
    Frames(1);
    EXPECT_EQ(out->plays().size(), lines + 1);
    EXPECT_TRUE(TempSounds().empty());
}

TEST_F(SoundTest, TheVoiceLoopOverGivenClipsPicksAmongAllOfThem) {
    BKMusic* player = CreatePlayer();
    // Five clips, one more than the player's own four voice names, so hearing all of them shows
    // that the choice covers the list passed in.
    std::vector<std::shared_ptr<engine::AudioClip>> clips = {MakeClip("a", 0.1f), MakeClip("b", 0.1f),
                                                              MakeClip("c", 0.1f), MakeClip("d", 0.1f),
                                                              MakeClip("e", 0.1f)};
    player->PlayVoice(clips);
    // Ten seconds hold dozens of 0.1 second lines, which makes it very unlikely that a random
    // choice misses one of the five.
    RunSeconds(10);

    std::set<std::string> heard;
    for (const auto& play : out->plays()) heard.insert(play.clip);
    EXPECT_EQ(heard, (std::set<std::string>{"a", "b", "c", "d", "e"}));
    // An empty list leaves nothing to choose from and is refused at the call.
    EXPECT_THROW(player->PlayVoice({}), std::invalid_argument);
}

}  // namespace
