/*
 * Listens to a driven car through the audio output's play records: engine pitch and volume, siren,
 * tyre screech and collision thumps. The fixture adds VehicleSounds before it activates the car,
 * then lets a second pass, so the tests start with the voices already playing. Input comes from
 * the panel, from a velocity set on the body or from a collision handed straight to the component.
 * The looping voices are judged by the current state of their latest record, the thumps by how
 * many records there are and how loud each began.
 */
#include "game/level/VehicleSounds.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"
#include "game/level/GamePanel.h"
#include "game/level/VehicleHudInput.h"
#include "game/level/WinPanel.h"
#include "tests/game/level/LevelFixture.h"

namespace {
using engine::GameObject;
using game::VehicleSounds;

// An ambulance with its sounds on a flat floor, driven from the heads-up panel.
class VehicleSoundsTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        car = CreateHudDrivenVehicleOnAFloor(800);
        body = car->GetComponent<engine::Rigidbody>();
        kit = car->GetComponent<engine::VehicleController>();
        sounds = car->AddComponent<VehicleSounds>();
        hud = ui().ShowPanel<game::GamePanel>();
        car->SetActive(true);
        RunSeconds(1.0f);
    }
    // Looks up the latest play of the clip afresh on each call. A clip that was never played fails
    // the test, but the caller still gets an empty record to read, so the run goes on instead of
    // dereferencing null.
    const engine::PlayRecord& Voice(const char* clip) {
        // Static because the function returns a reference, which must outlive the call.
        static engine::PlayRecord none;
        const auto* record = out->Last(clip);
        EXPECT_NE(record, nullptr) << clip;
        return record ? *record : none;
    }
    GameObject* car = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::VehicleController* kit = nullptr;
    VehicleSounds* sounds = nullptr;
    game::GamePanel* hud = nullptr;
};

TEST_F(VehicleSoundsTest, EngineIdlesLowThenRevsUpUnderThrottleAndDropsAtEachChangeOfGear) {
    EXPECT_TRUE(Voice(VehicleSounds::kEngineIdle).audible());
    EXPECT_NEAR(Voice(VehicleSounds::kEngineIdle).pitch, 0.6f, 0.02f);
    EXPECT_LT(Voice(VehicleSounds::kEngineLoad).volume, 0.01f);
    const float idleVolume = Voice(VehicleSounds::kEngineIdle).volume;

    hud->gasInput = 1;
    float highest = 0, previous = 0, falling = 0;
    int drops = 0;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        Frames(1);
        float pitch = Voice(VehicleSounds::kEngineLoad).pitch;
        highest = std::max(highest, pitch);
        // A change up: the pitch falls a long way within a few frames, then climbs again.
        if (pitch > previous) {
            // Adds up one unbroken fall and judges it when the pitch next rises. Going 1.70, 1.55,
            // 1.40, 1.45 gives 0.15 + 0.15 = 0.30, which counts as one change of gear; a dip of
            // 0.10 does not. The first frame counts nothing, since the sum is still 0.
            drops += falling >= 0.25f;
            falling = 0;
        } else {
            falling += previous - pitch;
        }
        previous = pitch;
    }
    EXPECT_GT(highest, 1.6f);
    EXPECT_GE(drops, 2);
    EXPECT_GT(Voice(VehicleSounds::kEngineLoad).volume, Voice(VehicleSounds::kEngineIdle).volume);
    EXPECT_GT(Voice(VehicleSounds::kEngineLoad).volume, idleVolume);
    EXPECT_EQ(out->PlaysOf(VehicleSounds::kEngineLoad).size(), 1u) << "one voice bent, never restarted";
}

TEST_F(VehicleSoundsTest, SirenSoundsUntilAResultIsUpAndEverythingHoldsWhilePaused) {
    EXPECT_TRUE(Voice(VehicleSounds::kSiren).audible());
    EXPECT_TRUE(Voice(VehicleSounds::kSiren).loop);

    // Stopping game time is the only thing done to the vehicle here; its voices have to notice it
    // by themselves.
    engine.time().timeScale = 0;  // the pause panel's doing
    Frames(2);
    for (const char* clip : {VehicleSounds::kEngineIdle, VehicleSounds::kEngineLoad, VehicleSounds::kSiren})
        EXPECT_TRUE(Voice(clip).paused) << clip;
    engine.time().timeScale = 1;
    Frames(2);
    EXPECT_FALSE(Voice(VehicleSounds::kSiren).paused);

    ui().ShowPanel<game::WinPanel>();
    // Reading the siren a second later allows it a fade as well as a sudden stop.
    RunSeconds(1.0f);
    EXPECT_FALSE(Voice(VehicleSounds::kSiren).audible());
    EXPECT_TRUE(Voice(VehicleSounds::kEngineIdle).audible()) << "the engine idles on";
}

TEST_F(VehicleSoundsTest, TheSoundSwitchSilencesTheVehicleAndTurningItOnBringsItBack) {
    game::BKMusic::Instance().StopSounds();
    Frames(2);
    // The load voice is left out: at idle its volume is under 0.01, so it would tell little about
    // the switch.
    for (const char* clip : {VehicleSounds::kEngineIdle, VehicleSounds::kSiren}) EXPECT_FALSE(Voice(clip).audible()) << clip;
    game::BKMusic::Instance().OpenSounds();
    Frames(2);
    for (const char* clip : {VehicleSounds::kEngineIdle, VehicleSounds::kSiren}) EXPECT_TRUE(Voice(clip).audible()) << clip;
}

TEST_F(VehicleSoundsTest, TyresScreechOnlyWhileTheBodySlidesSideways) {
    hud->gasInput = 1;
    RunSeconds(2.0f);
    EXPECT_LT(Voice(VehicleSounds::kScreech).volume, 0.05f) << "driving straight";
    // 7 m/s sideways against 8 forwards is a slide of about 41 degrees. It is read after three
    // frames, before the tyres' grip can take much of it away.
    body->SetVelocity(car->transform()->forward() * 8.0f + car->transform()->right() * 7.0f);
    Frames(3);
    EXPECT_GT(Voice(VehicleSounds::kScreech).volume, 0.1f);
}

TEST_F(VehicleSoundsTest, KnocksThumpAsHardAsTheyHitAndTouchesAreSilent) {
    struct Case {
        float speed;
        int thumps;
    };
    float louder = 0;
    // A touch, a knock and a crash. The volume of each thump is kept in louder, so the one at 14
    // must start louder than the one at 4.
    for (Case c : {Case{0.8f, 0}, Case{4.0f, 1}, Case{14.0f, 1}}) {
        out->Clear();
        RunSeconds(0.3f);  // past the gap between thumps
        engine::Collision collision;
        collision.relativeVelocity = {0, 0, c.speed};
        // The handler is called directly with nothing but a relative velocity, so no real impact
        // disturbs the speeds in the table.
        sounds->OnCollisionEnter(collision);
        auto thumps = out->PlaysOf(VehicleSounds::kThump);
        ASSERT_EQ(static_cast<int>(thumps.size()), c.thumps) << c.speed;
        // The silent case has no record, and front() on an empty list would be undefined.
        if (thumps.empty()) continue;
        EXPECT_GT(thumps.front()->startVolume, louder) << c.speed;
        louder = thumps.front()->startVolume;
    }
    // A scrape reports many contacts in a row: one thump, not a drum roll.
    out->Clear();
    RunSeconds(0.3f);
    engine::Collision scrape;
    scrape.relativeVelocity = {0, 0, 6};
    // No frame runs between the five calls, so they all fall within the gap that follows the first
    // thump.
    for (int i = 0; i < 5; ++i) sounds->OnCollisionEnter(scrape);
    EXPECT_EQ(out->PlaysOf(VehicleSounds::kThump).size(), 1u);
}

}  // namespace
