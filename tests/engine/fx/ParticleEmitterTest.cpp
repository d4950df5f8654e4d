/*
 * Steps a ParticleEmitter through frames on the physics fixture and checks its emission, ageing,
 * collision events and draw output. Emitter() builds the emitter under test, which plays without a
 * call to Play. Splashes, added to the same object, stores each collision report as it arrives, so
 * a test can compare the reports with the event lists afterwards. Tests that expect exact particle
 * counts step by 1/16 s at 16 particles a second, so a running frame emits one.
 */
#include "engine/fx/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Writes down, per frame, which objects the emitter beside it reported and how many events the
// emitter held at that moment.
class Splashes : public Component, public IParticleCollisionHandler {
public:
    struct Report {
        long long frame;
        std::string other;
        size_t events;
    };
    std::vector<Report> reports;
    void OnParticleCollision(GameObject* other) override {
        // The emitter is looked up on this object, so Splashes must sit beside it. The name is
        // copied into the report, and the event count is taken inside the callback, because the
        // list changes from frame to frame.
        reports.push_back({engine().time().frameCount, other->name(), GetComponent<ParticleEmitter>()->collisionEvents().size()});
    }
};

struct ParticleTest : enginetest::PhysicsTest {
    // The fields are set before the first frame runs, so a test can still override them on the
    // returned emitter. With no start speed, gravity alone moves the drops.
    ParticleEmitter* Emitter(Vec3 at, float rate) {
        auto* go = GameObject::Create("spray");
        go->transform()->SetPosition(at);
        auto* emitter = go->AddComponent<ParticleEmitter>();
        emitter->emissionRate = rate;
        emitter->startSpeed = 0;
        emitter->gravityModifier = 1;  // the drops fall straight down
        emitter->startLifetime = 5;
        return emitter;
    }
};

TEST_F(ParticleTest, EmitsAtItsRateWhilePlayingAndStopEndsEmissionButNotTheParticlesInFlight) {
    ParticleEmitter* emitter = Emitter({0, 100, 0}, 16);
    emitter->startLifetime = 0.5f;
    // Stopped before its first frame, since an emitter starts out playing.
    emitter->Stop();
    Frames(8, 1.0f / 16);
    EXPECT_EQ(emitter->particleCount(), 0);
    EXPECT_FALSE(emitter->isPlaying());

    emitter->Play();
    Frames(8, 1.0f / 16);  // half a second at 16 a second
    EXPECT_TRUE(emitter->isPlaying());
    EXPECT_EQ(emitter->particleCount(), 8);

    emitter->Stop();
    Frames(4, 1.0f / 16);
    EXPECT_FALSE(emitter->isPlaying());
    // Twelve frames after Play, the particles born in frames 1 to 4 are at least 8/16 s old and
    // gone, while those from frames 5 to 8 remain.
    EXPECT_EQ(emitter->particleCount(), 4) << "the oldest four have lived their half second";
    Frames(8, 1.0f / 16);
    EXPECT_EQ(emitter->particleCount(), 0);

    // Standing time emits nothing and ages nothing.
    emitter->Play();
    // Play was called, but a time scale of 0 makes every frame zero seconds long for the emitter,
    // so its rate adds up to nothing.
    engine.time().timeScale = 0;
    Frames(10, 1.0f / 16);
    EXPECT_EQ(emitter->particleCount(), 0);
}

TEST_F(ParticleTest, NewParticlesTakeTheStartColourOfTheirMoment) {
    ParticleEmitter* emitter = Emitter({0, 100, 0}, 16);
    emitter->startColor = {1, 0.5f, 0, 0.8f};
    Frames(1, 1.0f / 16);
    // Changed between two frames that emit one particle each: particle 0 must keep 0.8, so the
    // colour is fixed at birth, and the older particle comes first in the list.
    emitter->startColor.a = 0.2f;
    Frames(1, 1.0f / 16);
    ASSERT_EQ(emitter->particleCount(), 2);
    EXPECT_FLOAT_EQ(emitter->particles()[0].color.a, 0.8f);
    EXPECT_FLOAT_EQ(emitter->particles()[1].color.a, 0.2f);
    EXPECT_FLOAT_EQ(emitter->particles()[1].color.g, 0.5f);
}

// Drops rain on two boxes side by side through a trigger zone; the emitter reports each box at
// most once a frame, with every event of the frame in hand, and the zone never.
TEST_F(ParticleTest, DropsThatMeetSolidCollidersStopThereAndAreReportedOncePerObjectAFrame) {
    // Both box tops lie at y = 0 (-0.5 plus half the height of 1) and meet at x = 0, so drops
    // spread around the emitter hit either one. The zone spans y 0.3 to 0.7, where every drop must
    // cross it first.
    Box("left", {-0.5f, -0.5f, 0}, {1, 1, 2});
    Box("right", {0.5f, -0.5f, 0}, {1, 1, 2});
    Zone("zone", {0, 0.5f, 0}, {4, 0.4f, 4});
    ParticleEmitter* emitter = Emitter({0, 1, 0}, 600);
    emitter->collides = true;
    emitter->shapeRadius = 0.45f;
    auto* splashes = emitter->gameObject()->AddComponent<Splashes>();

    std::map<std::string, int> eventsOn;
    size_t eventsInAll = 0;
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        // The list holds the events of the latest frame, so it is added up after each single
        // frame.
        eventsInAll += emitter->collisionEvents().size();
        for (const auto& event : emitter->collisionEvents()) {
            ASSERT_TRUE(event.other);
            eventsOn[event.other->name()]++;
            EXPECT_NEAR(event.intersection.y, 0, 1e-3);
            EXPECT_NEAR(event.normal.y, 1, 1e-3);
            EXPECT_LT(event.velocity.y, 0);
        }
    }

    // Looking up with [] adds a missing name with a count of 0, which is why the zone is checked
    // with count instead.
    ASSERT_GT(eventsOn["left"], 0);
    ASSERT_GT(eventsOn["right"], 0);
    EXPECT_EQ(eventsOn.count("zone"), 0u);
    std::map<std::pair<long long, std::string>, int> perFrame;
    size_t heldAtReports = 0;
    for (const auto& r : splashes->reports) {
        EXPECT_NE(r.other, "zone");
        // Counts reports per frame and object: the first gives 1, and a second one for the same
        // box in the same frame would give 2.
        const int reportsOfFrame = ++perFrame[std::make_pair(r.frame, r.other)];
        EXPECT_EQ(reportsOfFrame, 1) << "frame " << r.frame << " " << r.other;
        EXPECT_GT(r.events, 0u);
        // The largest list seen during a report; above 1 it shows that the handler runs with
        // several events already gathered, not after each hit.
        heldAtReports = std::max(heldAtReports, r.events);
    }
    EXPECT_LT(splashes->reports.size(), eventsInAll) << "many drops a frame, one report per box";
    EXPECT_GT(heldAtReports, 1u);
    for (const auto& p : emitter->particles()) EXPECT_GT(p.position.y, -1e-3) << "nothing went through a box";
}

TEST_F(ParticleTest, WithoutCollisionsDropsFallThroughAndNothingIsReported) {
    Box("floor", {0, -0.5f, 0}, {4, 1, 4});
    ParticleEmitter* emitter = Emitter({0, 1, 0}, 60);
    auto* splashes = emitter->gameObject()->AddComponent<Splashes>();
    RunSeconds(1.5f);
    EXPECT_TRUE(splashes->reports.empty());
    // Starts at the emitter's height, so an empty particle list fails the check below instead of
    // passing it. The floor's underside is at y = -1, so a lower drop has gone right through.
    float lowest = 1;
    for (const auto& p : emitter->particles()) lowest = std::min(lowest, p.position.y);
    EXPECT_LT(lowest, -1);
}

TEST_F(ParticleTest, GetCollisionEventsSizesTheBufferToTheFrame) {
    Box("floor", {0, -0.5f, 0}, {4, 1, 4});
    ParticleEmitter* emitter = Emitter({0, 0.3f, 0}, 600);
    emitter->collides = true;
    // Starts with 50 entries, so the call has to resize the buffer to the real count, and later
    // down to none.
    std::vector<ParticleCollisionEvent> buffer(50);
    RunSeconds(0.5f);
    EXPECT_EQ(emitter->GetCollisionEvents(buffer), static_cast<int>(emitter->collisionEvents().size()));
    EXPECT_EQ(buffer.size(), emitter->collisionEvents().size());
    emitter->Stop();
    // Gives the drops still in the air time to land, so the last frame has no hits.
    RunSeconds(1);
    EXPECT_EQ(emitter->GetCollisionEvents(buffer), 0);
    EXPECT_TRUE(buffer.empty());
}

TEST_F(ParticleTest, TheRendererDrawsEachParticleAsABallOfItsSizeAndColour) {
    GameObject::Create("camera")->AddComponent<Camera>();
    ParticleEmitter* emitter = Emitter({0, 100, 0}, 16);
    emitter->startColor = {0.2f, 0.5f, 1, 0.6f};
    // Equal start and end sizes keep the scale at 0.3 whatever a particle's age, so the model
    // matrix can be compared directly.
    emitter->startSize = emitter->endSize = 0.3f;
    Frames(3, 1.0f / 16);

    int balls = 0;
    for (const MeshDraw& draw : engine.Service<RenderService>().Collect().meshes) {
        if (draw.object != emitter->gameObject()) continue;
        ++balls;
        EXPECT_EQ(draw.shape, "sphere");
        EXPECT_FLOAT_EQ(draw.material.baseColor.a, 0.6f);
        EXPECT_FLOAT_EQ(draw.model.At(0, 0), 0.3f);
    }
    EXPECT_EQ(balls, emitter->particleCount());
    EXPECT_EQ(balls, 3);
}

}  // namespace
