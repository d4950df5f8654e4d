// The sounds of the water and fire effect: splashes, the spray, the crackle and the scene fade-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/fx/FieldAnimation.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/input/Input.h"
#include "game/level/DropletImpactAudio.h"
#include "game/level/FadeInAudio.h"
#include "game/level/FireAudio.h"
#include "game/level/SprinklerAudio.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::GameObject;
using engine::ParticleEmitter;

namespace {

// Checks the effect sounds by the plays the null audio backend records and by the volumes the
// components set. Clip builds silent clips of a chosen length, which lets the tests time when one
// sound should follow another. The tests drive the components through real particle collisions,
// queued pointer events, a flame's colour and an animated field, then run frames and compare.
// Master volume is shared state outside the fixture, so the fade tests set it before they create
// anything.
std::shared_ptr<engine::AudioClip> Clip(const std::string& path, float seconds) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->path = path;
    clip->samples.assign(static_cast<size_t>(seconds * clip->sampleRate), 0);
    return clip;
}

struct EffectAudioTest : enginetest::PhysicsTest {
    engine::NullAudioBackend* audio = nullptr;
    void SetUp() override { audio = &engine.Service<engine::AudioService>().UseNull(); }
    engine::Input& input() { return engine.Service<engine::Input>(); }
};

TEST_F(EffectAudioTest, SplashesPlayForOneEventInPlayOneInMinusOneOnBarrelsOnly) {
    struct Case {
        int playOneIn;
        const char* tag;
        double leastShare, mostShare;  // of the events on the barrel
        int frames = 120;  // long enough for a share of one in four to stand apart from one in five
    };
    // A value of 2 plays for every event, while 1 and 0 play for none. With 5 the share is one in
    // four, 0.25, and the bounds 0.225 to 0.275 shut out the 0.2 that one in five would give.
    // Untagged boxes stay silent whatever the value.
    const Case cases[] = {
        {2, "Barrel", 1, 1}, {2, "FireBarrel", 1, 1}, {1, "Barrel", 0, 0}, {0, "Barrel", 0, 0},
        {5, "FireBarrel", 0.225, 0.275, 900}, {2, "Untagged", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.playOneIn) + " " + c.tag);
        audio->Clear();
        GameObject* barrel = Box("barrel", {0, -0.5f, 0}, {4, 1, 4});
        barrel->SetTag(c.tag);
        auto* spray = GameObject::Create("spray");
        spray->transform()->SetPosition({0, 0.5f, 0});
        auto* drops = spray->AddComponent<ParticleEmitter>();
        drops->startSpeed = 0, drops->gravityModifier = 1, drops->emissionRate = 300, drops->collides = true;
        auto* splash = spray->AddComponent<game::DropletImpactAudio>();
        splash->playOneIn = c.playOneIn;
        splash->waterHits = {{"Sounds/WaterHit1", Clip("Sounds/WaterHit1", 0.1f)},
                             {"Sounds/WaterHit2", Clip("Sounds/WaterHit2", 0.1f)}};

        int events = 0;
        for (int frame = 0; frame < c.frames; ++frame) {
            Frames(1);
            events += static_cast<int>(drops->collisionEvents().size());
        }

        const auto plays = audio->PlaysOf("Sounds/WaterHit1").size() + audio->PlaysOf("Sounds/WaterHit2").size();
        // Without enough contacts the rows that expect silence would pass for the wrong reason,
        // and the share in the row with 5 would be too rough to judge.
        ASSERT_GT(events, 200);
        EXPECT_GE(plays, c.leastShare * events);
        EXPECT_LE(plays, c.mostShare * events);
        // In rows with sound both clips must turn up, so a choice stuck on one of them fails.
        if (c.leastShare > 0) {
            EXPECT_GT(audio->PlaysOf("Sounds/WaterHit1").size(), 0u);
            EXPECT_GT(audio->PlaysOf("Sounds/WaterHit2").size(), 0u);
        }
        // Removed with a frame to take effect, so the next row's drops do not meet this row's
        // barrel and its tag.
        engine::Destroy(barrel);
        engine::Destroy(spray);
        Frames(1);
    }
}

// A press plays the start sound and the loop after it; a release fades the loop, which keeps
// playing silently; a press during the fade brings it back to full.
TEST_F(EffectAudioTest, TheSprayFadesOnReleaseAndAPressCancelsTheFade) {
    auto* object = GameObject::Create("sprinkler");
    auto* start = object->AddComponent<engine::AudioSource>();
    start->playOnAwake = false;
    start->SetClip(Clip("Sounds/WaterStart", 0.5f));
    auto* loop = object->AddComponent<engine::AudioSource>();
    loop->playOnAwake = false;
    loop->loop = true;
    loop->SetClip(Clip("Sounds/Water", 1));
    auto* spray = object->AddComponent<game::SprinklerAudio>();
    spray->audioStart = start;
    spray->audioLoop = loop;
    // Volume lost per second, so at 60 frames a second each frame takes off 2 / 60, about 0.033.
    spray->fadeSpeed = 2;
    Frames(1);

    input().QueuePointerDown(engine::kMousePointerId, {5, 5});
    Frames(1);
    EXPECT_TRUE(start->isPlaying());
    EXPECT_FLOAT_EQ(loop->volume, 1);
    EXPECT_TRUE(audio->PlaysOf("Sounds/Water").empty()) << "waits for the start sound";
    // Just past the 0.5 second start clip, so the loop that was scheduled behind it has begun.
    RunSeconds(0.55f);
    ASSERT_EQ(audio->PlaysOf("Sounds/Water").size(), 1u);
    EXPECT_TRUE(audio->PlaysOf("Sounds/Water")[0]->playing());

    input().QueuePointerUp(engine::kMousePointerId, {5, 5});
    Frames(1);
    EXPECT_FALSE(start->isPlaying());
    EXPECT_NEAR(loop->volume, 1 - 2.0f / 60, 1e-5);
    Frames(5);
    // One frame plus five makes six steps: 1 - 6 * 2 / 60 = 0.8.
    EXPECT_NEAR(loop->volume, 1 - 6 * 2.0f / 60, 1e-4);

    input().QueuePointerDown(engine::kMousePointerId, {5, 5});
    Frames(1);
    EXPECT_FLOAT_EQ(loop->volume, 1);
    EXPECT_TRUE(start->isPlaying());
    EXPECT_EQ(audio->PlaysOf("Sounds/Water").size(), 1u) << "scheduled again after the start sound";
    Frames(10);
    EXPECT_FLOAT_EQ(loop->volume, 1) << "the fade was cancelled";
    // With the eleven frames since the press this passes the end of the start clip again, so the
    // second play of the loop is due.
    RunSeconds(0.5f);
    ASSERT_EQ(audio->PlaysOf("Sounds/Water").size(), 2u);
    EXPECT_TRUE(audio->PlaysOf("Sounds/Water")[1]->audible());

    input().QueuePointerUp(engine::kMousePointerId, {5, 5});
    // The fade from 1 to 0 takes half a second, so a full second also shows that the volume stops
    // falling afterwards.
    RunSeconds(1);
    EXPECT_LE(loop->volume, 0);
    EXPECT_GT(loop->volume, -2.0f / 60 - 1e-5) << "stops at the first step below silence";
    EXPECT_TRUE(loop->isPlaying()) << "the loop goes on, silently";
}

TEST_F(EffectAudioTest, TheFireSoundIsTwiceTheFlameAlpha) {
    auto* flame = GameObject::Create("flame");
    auto* emitter = flame->AddComponent<ParticleEmitter>();
    auto* sound = flame->AddComponent<engine::AudioSource>();
    flame->AddComponent<game::FireAudio>();
    // Each volume is double the alpha, 0.3 giving 0.6, and is read after a single frame, so the
    // sound must follow the flame without lag. The values go down as well as up, which rules out a
    // volume that only rises.
    for (auto [alpha, volume] : {std::pair{0.3f, 0.6f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.1f, 0.2f}}) {
        emitter->startColor.a = alpha;
        Frames(1);
        EXPECT_FLOAT_EQ(sound->volume, volume) << alpha;
    }
}

TEST_F(EffectAudioTest, TheSceneSoundFadesInFromSilenceAsTheLayoutAnimates) {
    engine::AudioListener::SetVolume(1);
    auto* object = GameObject::Create("fade");
    object->AddComponent<game::FadeInAudio>();
    // Read before any frame has run, so the component must silence the master volume as it is
    // added.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0) << "silent from its creation";
    auto* animation = object->AddComponent<engine::FieldAnimation>();
    // The animation is given its target as text, so these strings have to change together with the
    // component's name or its field.
    animation->component = "FadeInAudio";
    animation->field = "fade";
    animation->from = 0, animation->to = 1, animation->duration = 2;

    RunSeconds(1);
    EXPECT_NEAR(engine::AudioListener::volume(), 0.5f, 0.02f);
    // Three seconds in all, past the 2 second animation, so the volume must have stopped at 1.
    RunSeconds(2);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
}

// The master volume doubles as the player's sound switch: the fade never turns sound back on, and
// a scene left mid-fade hands the switch back whole.
TEST_F(EffectAudioTest, TheSceneFadeKeepsThePlayersSoundSwitch) {
    // The fade scales the switch instead of replacing it: halfway through, a switch of 1 gives 0.5
    // and a switch of 0 gives 0.
    for (float soundSwitch : {1.0f, 0.0f}) {
        SCOPED_TRACE(soundSwitch > 0 ? "sound on" : "sound off");
        engine::AudioListener::SetVolume(soundSwitch);
        auto* object = GameObject::Create("fade");
        object->AddComponent<game::FadeInAudio>();
        auto* animation = object->AddComponent<engine::FieldAnimation>();
        animation->component = "FadeInAudio";
        animation->field = "fade";
        animation->from = 0, animation->to = 1, animation->duration = 2;

        RunSeconds(1);
        EXPECT_NEAR(engine::AudioListener::volume(), 0.5f * soundSwitch, 0.02f);
        // Destroyed halfway through the fade. The volume must return to the value found at
        // creation, not stay at the 0.5 reached so far.
        engine::Destroy(object);
        Frames(1);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), soundSwitch);
    }
}

}  // namespace
