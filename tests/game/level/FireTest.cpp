// The fire on the barrel, the water that weakens it and the lid the water pushes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/fx/ParticleEmitter.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/level/BarrelLid.h"
#include "game/level/Fire.h"
#include "game/level/ParticleHelper.h"
#include "game/level/Sprinkler.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::GameObject;
using engine::ParticleEmitter;
using engine::Vec3;
using game::ParticleHelper;

namespace {

// The tuning rates are per second, so one frame of this length turns a rate of 10 into a step of 1
// and a rate of 5 into a step of 0.5, which keeps the expected values easy to work out by hand.
constexpr float kFrame = 0.1f;

// One varying quantity of a helper: how to read and write it, its step operations and its six
// tuning values.
struct Quantity {
    const char* name;
    // Returns a reference into the emitter or light, so a test both sets the start value and reads
    // the result through the same call.
    std::function<float&(ParticleHelper&)> value;
    // Pointers to members rather than bound calls, because each pass of a loop makes a new helper;
    // they are run as (h.*q.increase)().
    void (ParticleHelper::*increase)();
    void (ParticleHelper::*decrease)();
    // The arguments go by position: min, max, increase rate, decrease rate, then the variation
    // that only growth uses.
    std::function<void(ParticleHelper&, float min, float max, float up, float down, float variation)> tune;
};

// The loops in the tests below run over this table, so a new varying quantity is put through the
// bound and variation checks by adding a row here.
const Quantity kQuantities[] = {
    {"alpha", [](ParticleHelper& h) -> float& { return h.part->startColor.a; }, &ParticleHelper::IncreaseAlpha,
     &ParticleHelper::DecreaseAlpha,
     [](ParticleHelper& h, float min, float max, float up, float down, float variation) {
         h.minAlpha = min, h.maxAlpha = max, h.alphaIncreaseRate = up, h.alphaDecreaseRate = down;
         h.alphaVariation = variation;
     }},
    {"emission", [](ParticleHelper& h) -> float& { return h.part->emissionRate; }, &ParticleHelper::IncreaseEmission,
     &ParticleHelper::DecreaseEmission,
     [](ParticleHelper& h, float min, float max, float up, float down, float variation) {
         h.minEmission = min, h.maxEmission = max, h.emissionIncreaseRate = up, h.emissionDecreaseRate = down;
         h.emissionVariation = variation;
     }},
    {"intensity", [](ParticleHelper& h) -> float& { return h.light->intensity; }, &ParticleHelper::IncreaseIntensity,
     &ParticleHelper::DecreaseIntensity,
     [](ParticleHelper& h, float min, float max, float up, float down, float variation) {
         h.minIntensity = min, h.maxIntensity = max, h.intensityIncreaseRate = up, h.intensityDecreaseRate = down;
         h.intensityVariation = variation;
     }},
    {"range", [](ParticleHelper& h) -> float& { return h.light->range; }, &ParticleHelper::IncreaseRange,
     &ParticleHelper::DecreaseRange,
     [](ParticleHelper& h, float min, float max, float up, float down, float variation) {
         h.minRange = min, h.maxRange = max, h.rangeIncreaseRate = up, h.rangeDecreaseRate = down;
         h.rangeVariation = variation;
     }},
};

struct FireTest : enginetest::PhysicsTest {
    // A flame emitter with a light beside it, not yet tied to a fire.
    ParticleHelper Helper() {
        // The emitter and the light share one object. A ParticleHelper only refers to them, so a
        // test can go on reading the results through its own helper after handing it to a fire.
        auto* flame = GameObject::Create("flame");
        ParticleHelper h;
        h.part = flame->AddComponent<ParticleEmitter>();
        h.light = flame->AddComponent<engine::Light>();
        return h;
    }
};

TEST_F(FireTest, EachQuantityStopsAtItsBoundsAndOvershootsByAtMostOneStep) {
    Frames(1, kFrame);  // the steps read this frame's time
    for (const Quantity& q : kQuantities) {
        SCOPED_TRACE(q.name);
        ParticleHelper h = Helper();
        // Bounds 2 to 6, a step of 10 * 0.1 = 1 up and 5 * 0.1 = 0.5 down. A variation of 0 takes
        // out the random part, so the results can be compared exactly.
        q.tune(h, 2, 6, 10, 5, 0);
        float& v = q.value(h);

        v = 6;  // exactly at the maximum: no growth
        (h.*q.increase)();
        EXPECT_FLOAT_EQ(v, 6);
        v = 2;  // exactly at the minimum: no weakening
        (h.*q.decrease)();
        EXPECT_FLOAT_EQ(v, 2);

        // The bound is tested before the step and the result is not clamped: 5.9 is below 6, so it
        // becomes 6.9, and the second call finds 6.9 above the maximum and adds nothing.
        v = 5.9f;  // one step up passes the maximum by the whole step, then nothing more
        (h.*q.increase)();
        EXPECT_FLOAT_EQ(v, 6.9f);
        (h.*q.increase)();
        EXPECT_FLOAT_EQ(v, 6.9f);

        (h.*q.decrease)();  // weakening has no random part
        EXPECT_FLOAT_EQ(v, 6.4f);
        // The same rule at the lower end: 2.1 is above 2 and drops to 1.6, then stays there
        // instead of being pulled back to 2.
        v = 2.1f;
        (h.*q.decrease)();
        EXPECT_FLOAT_EQ(v, 1.6f);
        (h.*q.decrease)();
        EXPECT_FLOAT_EQ(v, 1.6f);
    }
}

TEST_F(FireTest, GrowthAddsARandomExtraUpToTheVariation) {
    Frames(1, kFrame);
    for (const Quantity& q : kQuantities) {
        SCOPED_TRACE(q.name);
        ParticleHelper h = Helper();
        // The maximum of 100 is far from the values used, so the bound never cuts growth short;
        // the fixed part of a step is again 10 * 0.1 = 1.
        q.tune(h, 0, 100, 10, 5, 0.5f);
        float& v = q.value(h);
        // Both start on the wrong side of any valid extra, so the first pass replaces least.
        float least = 10, most = 0;
        for (int i = 0; i < 200; ++i) {
            // Reset on each pass so that extras do not add up: 3 plus the fixed step is 4, and
            // whatever v has beyond 4 is the random extra.
            v = 3;
            (h.*q.increase)();
            least = std::min(least, v - 4), most = std::max(most, v - 4);
        }
        EXPECT_GE(least, 0);
        EXPECT_LE(most, 0.5f + 1e-5f);
        // A spread above 0.3 also shows that the extra is not scaled by the frame time, since 0.5
        // * 0.1 could spread over 0.05 at most.
        EXPECT_GT(most - least, 0.3f) << "the extra varies";
    }
}

TEST_F(FireTest, TheFireGrowsOnlyWhatItsHelpersVary) {
    ParticleHelper h = Helper();
    // Emission and intensity keep their default flags. All four quantities get the same rates on
    // the next line, so the flags alone decide which of them move.
    h.varyAlpha = h.varyRange = true;
    for (const Quantity& q : kQuantities) q.tune(h, 0, 100, 1, 1, 0);
    h.part->startColor.a = 0.5f;
    h.part->emissionRate = 10;
    h.light->intensity = 1;
    h.light->range = 3;
    auto* fire = GameObject::Create("barrel")->AddComponent<game::Fire>();
    fire->particles = {h};

    Frames(1, kFrame);

    // One frame at a rate of 1 adds 0.1: alpha goes from 0.5 to 0.6 and range from 3 to 3.1, while
    // the other two keep their start values exactly.
    EXPECT_FLOAT_EQ(h.part->startColor.a, 0.6f);
    EXPECT_FLOAT_EQ(h.part->emissionRate, 10);
    EXPECT_FLOAT_EQ(h.light->intensity, 1);
    EXPECT_FLOAT_EQ(h.light->range, 3.1f);
}

// The burning barrel and a plain one side by side; the sprinkler's own emitter drips on the fire,
// its child emitter on the plain barrel.
struct SprinklerTest : FireTest {
    ParticleHelper flame;
    GameObject* sprinklerObject = nullptr;
    game::Sprinkler* sprinkler = nullptr;
    ParticleEmitter* onFire = nullptr;
    ParticleEmitter* onBarrel = nullptr;

    void SetUp() override {
        // The boxes are one metre high with their centre at 0.5, so their tops are at y = 1, one
        // metre below the emitters.
        GameObject* fireBarrel = Box("fire barrel", {0, 0.5f, 0}, {1, 1, 1});
        fireBarrel->SetTag("FireBarrel");
        GameObject* barrel = Box("barrel", {3, 0.5f, 0}, {1, 1, 1});
        barrel->SetTag("Barrel");
        flame = Helper();
        flame.varyAlpha = true;
        // Starting at 500 between 0 and 1000 keeps both bounds out of reach, and an increase rate
        // of 0 stops the fire's own growth from hiding the weakening. With a decrease rate of 1, a
        // step is exactly the frame time.
        flame.minAlpha = 0, flame.maxAlpha = 1000;
        flame.alphaIncreaseRate = 0, flame.alphaDecreaseRate = 1;
        flame.part->startColor.a = 500;
        fireBarrel->AddComponent<game::Fire>()->particles = {flame};

        sprinklerObject = GameObject::Create("sprinkler");
        // Set before the Sprinkler is added, because this y of 2 is what the tests expect as its
        // height above the floor.
        sprinklerObject->transform()->SetPosition({0, 2, 0});
        onFire = Drops(sprinklerObject);
        GameObject* child = GameObject::Create("nozzle", sprinklerObject->transform());
        child->transform()->SetPosition({3, 2, 0});
        onBarrel = Drops(child);
        // Added last, so the tagged barrel, its fire and both emitters are already there whenever
        // the sprinkler looks for them.
        sprinkler = sprinklerObject->AddComponent<game::Sprinkler>();
    }
    ParticleEmitter* Drops(GameObject* on) {
        auto* e = on->AddComponent<ParticleEmitter>();
        // The emitters begin silent, so any spray in these tests was started by the sprinkler.
        e->playOnAwake = false;
        e->Stop();
        // Without a start speed gravity alone moves the drops, so they fall straight down from
        // within 0.3 of the emitter and land on a box reaching 0.5 to each side.
        e->startSpeed = 0;
        e->gravityModifier = 1;
        e->emissionRate = 200;
        e->shapeRadius = 0.3f;
        e->startLifetime = 3;
        // The collision events that the sprinkler and EventsOn count depend on this.
        e->collides = true;
        return e;
    }
    engine::Input& input() { return engine.Service<engine::Input>(); }
    static int EventsOn(const ParticleEmitter* e, const char* tag) {
        int n = 0;
        // Each test adds 0 or 1; an event whose other object is null counts as 0.
        for (const auto& event : e->collisionEvents()) n += event.other && event.other->CompareTag(tag);
        return n;
    }
};

TEST_F(SprinklerTest, FindsItsBarrelAndEmittersAndKeepsItsHeight) {
    Frames(1);
    EXPECT_EQ(sprinkler->barrel->name(), "fire barrel");
    EXPECT_EQ(sprinkler->fire.Get(), sprinkler->barrel->GetComponent<game::Fire>());
    ASSERT_EQ(sprinkler->sprinklers.size(), 2u);
    EXPECT_EQ(sprinkler->sprinklers[0].Get(), onFire);
    // One event list per emitter, matching the two entries in sprinklers.
    EXPECT_EQ(sprinkler->collisionEvents.size(), 2u);
    EXPECT_FLOAT_EQ(sprinkler->heightAboveFloor, 2);
}

TEST_F(SprinklerTest, TheFireWeakensOneStepPerEventOfTheFrameOnlyWhenTheFireBarrelIsTouched) {
    input().QueuePointerDown(engine::kMousePointerId, {10, 10});  // no camera: sprays where it is
    int framesOnFire = 0, framesOnlyOnBarrel = 0, framesCountingOtherEvents = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // Read before the frame runs, so the difference afterwards is the weakening of that single
        // frame.
        const float before = flame.part->startColor.a;
        Frames(1);
        const float dropped = before - flame.part->startColor.a;
        // Events of both emitters are summed because one touch on the fire barrel makes all of the
        // frame's events count. Two drops on the fire and one on the plain barrel weaken it by 3 /
        // 60 = 0.05.
        const int events = static_cast<int>(onFire->collisionEvents().size() + onBarrel->collisionEvents().size());
        const bool fireTouched = EventsOn(onFire, "FireBarrel") + EventsOn(onBarrel, "FireBarrel") > 0;
        if (fireTouched) {
            ++framesOnFire;
            framesCountingOtherEvents += EventsOn(onBarrel, "Barrel") > 0;
            // The tolerance covers rounding: near 500 neighbouring floats are about 0.00003 apart,
            // and each event subtracts once.
            EXPECT_NEAR(dropped, events * (1.0f / 60), 1e-3) << "frame " << frame;
        } else {
            framesOnlyOnBarrel += events > 0;
            EXPECT_FLOAT_EQ(dropped, 0) << "frame " << frame;
        }
    }
    // These two minimums keep the loop from passing without having met the cases it is about.
    EXPECT_GT(framesOnFire, 20);
    EXPECT_GT(framesCountingOtherEvents, 0);
    EXPECT_TRUE(onFire->isPlaying());
    EXPECT_TRUE(onBarrel->isPlaying());
    (void)framesOnlyOnBarrel;

    // Letting go stops both; the fire no longer weakens once the last drops have landed.
    input().QueuePointerUp(engine::kMousePointerId, {10, 10});
    Frames(1);
    EXPECT_FALSE(onFire->isPlaying());
    EXPECT_FALSE(onBarrel->isPlaying());
    // Drops already in the air still weaken the fire after the release; a one metre fall takes
    // about half a second, so one second lets them all land.
    RunSeconds(1);
    const float settled = flame.part->startColor.a;
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(flame.part->startColor.a, settled);
}

TEST_F(SprinklerTest, WaterOnlyOnAnotherBarrelLeavesTheFireAlone) {
    // Moves the sprinkler's own emitter over the barrel added next. The nozzle is a child and goes
    // along, from x = 3 to x = -3, so no water falls near the fire barrel at 0.
    sprinklerObject->transform()->SetPosition({-6, 2, 0});  // the nozzle now sits over the plain barrel's left
    Box("other barrel", {-6, 0.5f, 0}, {1, 1, 1})->SetTag("Barrel");
    input().QueuePointerDown(engine::kMousePointerId, {10, 10});
    RunSeconds(1.5f);
    // Shows that water was really flowing, without which an unchanged alpha would prove nothing.
    EXPECT_GT(onFire->particleCount() + onBarrel->particleCount(), 0);
    EXPECT_FLOAT_EQ(flame.part->startColor.a, 500);
}

// The pointer moves the sprinkler to where it meets the ground, raised by its height; over the sky
// it stays put and still sprays.
TEST_F(SprinklerTest, ThePointerPlacesTheSprinklerOnTheGround) {
    auto* eye = GameObject::Create("camera");
    eye->transform()->SetPosition({0, 10, -20});
    eye->transform()->SetRotation(engine::Quat::Euler({90, 0, 0}));
    eye->AddComponent<engine::Camera>();
    ASSERT_NEAR(eye->transform()->forward().y, -1, 1e-4);
    // Centred under the camera, with its top at y = 0; the second one has its top at y = -5.
    Box("ground", {0, -0.5f, -20}, {40, 1, 40});
    Box("ground", {0, -5.5f, -20}, {40, 1, 40});  // a second ground below: the last hit wins
    Frames(1);

    // 300 pixels right of the centre of a 1920x1080 screen, 60 degrees of view.
    const float across = 300.0f / 960 * std::tan(30 * engine::kDegToRad) * 1920 / 1080;
    input().QueuePointerDown(engine::kMousePointerId, {1260, 540});
    Frames(1);
    Vec3 at = sprinklerObject->transform()->position();
    // The camera is at y = 10, so the lower ground is 15 away and the expected x is about 4.81.
    // Stopping at the upper ground would give about 3.21.
    EXPECT_NEAR(at.x, 15 * across, 1e-2);
    // The top of the lower ground plus the height of 2 taken over from SetUp.
    EXPECT_NEAR(at.y, -5 + 2, 1e-3);
    EXPECT_NEAR(at.z, -20, 1e-2);
    EXPECT_TRUE(onFire->isPlaying());

    // Over the sky: no ground along the ray.
    eye->transform()->SetRotation(engine::Quat::Euler({-90, 0, 0}));
    // The pointer is still down from before, so a move is enough to keep the spray going while the
    // ray now points upwards.
    input().QueuePointerMove(engine::kMousePointerId, {960, 540});
    Frames(3);
    Vec3 still = sprinklerObject->transform()->position();
    EXPECT_NEAR(still.x, at.x, 1e-4);
    EXPECT_NEAR(still.y, at.y, 1e-4);
    EXPECT_TRUE(onFire->isPlaying());
}

TEST_F(FireTest, WaterOnABarrelPushesItsLidDown) {
    for (const char* tag : {"Barrel", "FireBarrel"}) {
        SCOPED_TRACE(tag);
        GameObject* lidObject = Box(std::string("lid ") + tag, {0, 0, 0}, {2, 0.2f, 2});
        lidObject->SetTag(tag);
        engine::Rigidbody* body = Body(lidObject, 1);
        // With gravity off, only the drops can give the lid a downward speed.
        body->useGravity = false;
        auto* spray = GameObject::Create("spray");
        spray->transform()->SetPosition({0, 1, 0});
        auto* drops = spray->AddComponent<ParticleEmitter>();
        drops->startSpeed = 0, drops->gravityModifier = 1, drops->emissionRate = 120, drops->collides = true;
        auto* lid = spray->AddComponent<game::BarrelLid>();
        lid->lid = body;
        lid->dropletForce = 2;

        RunSeconds(1);

        // Only a lid tagged Barrel is pushed. The one tagged FireBarrel gets the same water and
        // must keep a velocity of exactly 0.
        if (std::string(tag) == "Barrel")
            EXPECT_LT(body->velocity().y, -0.5f);
        else
            EXPECT_FLOAT_EQ(body->velocity().y, 0);
        // Both passes build at the same spot, so the old lid and spray have to go, and the frame
        // after lets the removal take effect before the next pair is made.
        engine::Destroy(lidObject);
        engine::Destroy(spray);
        Frames(1);
    }
}

}  // namespace
