/*
 * Checks the physics world through what game code sees of it: trigger and collision reports, body
 * motion, ray casts and the character mover. Scenes are built with the fixture's helpers, moved on
 * by steps or seconds of game time, and then judged by Journal lines, transforms or ray hits. The
 * trigger tests share one scene, a zone and a kinematic car that is placed by code, while the
 * others build their own. Exact line lists are compared, so a repeated or misplaced report fails
 * as surely as a lost one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::Journal;
using enginetest::PhysicsTest;

namespace {

// A rescue site with its zone as a child, and a kinematic vehicle driven through it by code.
struct PhysicsTriggerTest : PhysicsTest {
    GameObject* site = nullptr;
    GameObject* zone = nullptr;
    GameObject* car = nullptr;
    Journal* zoneLog = nullptr;
    Journal* carLog = nullptr;
    void SetUp() override {
        site = GameObject::Create("site");
        // The zone covers x from -2 to 2 and y from 0 to 2. The car starts at x = -10, well
        // outside.
        zone = Zone("zone", {0, 1, 0}, {4, 2, 4}, site->transform());
        zone->SetTag("collide1");
        zoneLog = zone->AddComponent<Journal>();
        car = Box("car", {-10, 1, 0}, {1, 1, 2});
        // Kinematic, so neither gravity nor contact moves the car: it is wherever DriveTo puts it.
        Body(car, 1, true);
        carLog = car->AddComponent<Journal>();
    }
    // Places the car in one jump rather than driving it, then lets steps run so the world can
    // notice the new overlap.
    void DriveTo(float x, int steps = 3) {
        car->transform()->SetPosition({x, 1, 0});
        Steps(steps);
    }
};

TEST_F(PhysicsTriggerTest, EntryIsReportedOnceWithTheOtherColliderAndExitWhenItLeaves) {
    // A few steps outside first, so the empty start is settled and "enter zone" can only come from
    // the move that follows.
    DriveTo(-10);
    DriveTo(0, 10);  // staying inside reports nothing more
    ASSERT_EQ(carLog->lines, (std::vector<std::string>{"enter zone"}));
    Collider* other = carLog->others[0];
    EXPECT_EQ(other->gameObject(), zone);
    EXPECT_EQ(other->tag(), "collide1");
    EXPECT_EQ(other->parent(), site);
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter car"}));

    DriveTo(10);
    EXPECT_EQ(carLog->lines, (std::vector<std::string>{"enter zone", "exit zone"}));
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter car", "exit car"}));
}

TEST_F(PhysicsTriggerTest, ZoneEnteredAgainAfterLeavingReportsAgain) {
    DriveTo(0);
    DriveTo(10);
    DriveTo(0);
    EXPECT_EQ(carLog->lines, (std::vector<std::string>{"enter zone", "exit zone", "enter zone"}));
}

TEST_F(PhysicsTriggerTest, DeactivatedCarLeavesAndEntersAfreshWhenActiveAgain) {
    DriveTo(0);
    car->SetActive(false);
    Steps(2);
    // The zone must be told that the car is gone even though the car never moved out.
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter car", "exit car"}));
    car->SetActive(true);
    Steps(2);
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter car", "exit car", "enter car"}));
    EXPECT_EQ(carLog->lines, (std::vector<std::string>{"enter zone", "enter zone"}));  // it heard nothing while away
}

TEST_F(PhysicsTriggerTest, ColliderOnAChildOfTheBodyReportsToBothObjects) {
    // With the car's own box off, the bumper is the body's only shape, and every report must stem
    // from it.
    car->GetComponent<BoxCollider>()->SetEnabled(false);
    auto* bumper = Box("bumper", {-10, 1, 0}, {1, 1, 1}, car->transform());
    auto* bumperLog = bumper->AddComponent<Journal>();
    DriveTo(0);
    EXPECT_EQ(bumperLog->lines, (std::vector<std::string>{"enter zone"}));
    EXPECT_EQ(carLog->lines, (std::vector<std::string>{"enter zone"}));
    // The zone names the child that carries the collider, not the body. The body is still
    // reachable through attachedRigidbody, as checked below.
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter bumper"}));
    EXPECT_EQ(zoneLog->others[0]->attachedRigidbody(), car->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTriggerTest, StaticCollidersInsideAZoneReportNothing) {
    // The kerb stands inside the zone but has no Rigidbody, and neither has the zone. An overlap
    // of two fixed things is not an event.
    Box("kerb", {0, 0.5f, 0}, {1, 1, 1})->AddComponent<Journal>();
    Steps(5);
    EXPECT_TRUE(zoneLog->lines.empty());
}

TEST_F(PhysicsTriggerTest, FailingHandlerIsLoggedAndTheOtherSideStillHears) {
    // The exception must be caught by whoever calls the handlers: it ends up in the log under the
    // callback's name, and the car's side of the same pair is still told.
    struct Thrower : Component, ITriggerHandler {
        void OnTriggerEnter(Collider*) override { throw std::runtime_error("boom"); }
    };
    zone->AddComponent<Thrower>();
    // Set up before the drive so that it is listening when the handler throws.
    LogCapture log;
    DriveTo(0);
    EXPECT_TRUE(log.Contains("OnTriggerEnter"));
    EXPECT_EQ(carLog->lines, (std::vector<std::string>{"enter zone"}));
}

TEST_F(PhysicsTriggerTest, DestroyedCarIsGoneFromTheWorldWithoutAnotherReport) {
    DriveTo(0);
    Destroy(car);
    Steps(3);
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter car"}));
    EXPECT_TRUE(Physics::RaycastAll({-20, 1, 0}, {1, 0, 0}, 15).empty());
}

TEST_F(PhysicsTriggerTest, CarDestroyedByTheZoneHandlerHearsNoMore) {
    struct Crusher : Component, ITriggerHandler {
        void OnTriggerEnter(Collider* other) override { Destroy(other->gameObject()); }
    };
    // The zone registered first, so its side is told first; the car is doomed by then.
    zone->AddComponent<Crusher>();
    // The car and its Journal are destroyed during the run, so carLog must not be read afterwards.
    // The lines are mirrored into this vector, which belongs to the test.
    std::vector<std::string> heard;
    carLog->sink = &heard;
    DriveTo(0);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter car"}));
    EXPECT_EQ(GameObject::Find("car"), nullptr);
}

TEST_F(PhysicsTriggerTest, DestroyedZoneWithTheCarInsideReportsNothingMore) {
    DriveTo(0);
    // The zone is a child of the site and goes with it. The car then leaves the place where the
    // zone was, and no exit may be reported.
    Destroy(site);
    Steps(3);
    DriveTo(10);
    EXPECT_EQ(carLog->lines, (std::vector<std::string>{"enter zone"}));
}

// ---- bodies ---------------------------------------------------------------------------------------

TEST_F(PhysicsTest, BodyFallsOntoTheGroundAndTheContactIsReportedOnce) {
    auto* ground = Ground();
    // Half a metre of crate lies below its centre, so it starts 2.5 m clear of the ground and must
    // come to rest at y = 0.5.
    auto* crate = Box("crate", {0, 3, 0}, {1, 1, 1});
    Body(crate, 10);
    auto* log = crate->AddComponent<Journal>();
    RunSeconds(3);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
    // Three seconds include a long rest on the ground. Lasting contact must not be reported again
    // on each step.
    ASSERT_EQ(log->lines, (std::vector<std::string>{"hit ground"}));
    auto& hit = log->collisions[0];
    EXPECT_EQ(hit.gameObject, ground);
    // The ground has no Rigidbody, so there is none to name.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.15f);  // at the moment of impact, a little sunk in
    EXPECT_GT(hit.contacts[0].normal.y, 0.9f);  // away from the ground, towards the crate
}

TEST_F(PhysicsTest, TriggerDoesNotHoldUpAFallingBody) {
    Ground();
    // A slab from y = 1.5 to 2.5, right in the ball's path from 5 down to the ground.
    Zone("water", {0, 2, 0}, {4, 1, 4});
    auto* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({0, 5, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Body(ball);
    auto* log = ball->AddComponent<Journal>();
    RunSeconds(3);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    // The order is part of the check: in, out at the lower side, and only then the ground.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"enter water", "exit water", "hit ground"}));
}

TEST_F(PhysicsTest, NothingMovesWhileTheTimeScaleIsZero) {
    auto* crate = Box("crate", {0, 10, 0}, {1, 1, 1});
    auto* rb = Body(crate);
    Frames(5);
    // A sideways speed makes x telling too. Had the pause lost the velocity, the crate would later
    // only fall, and the last check would fail.
    rb->SetVelocity({3, 0, 0});
    Vec3 before = crate->transform()->position();
    engine.time().timeScale = 0;
    RunSeconds(2);
    EXPECT_EQ(crate->transform()->position(), before);
    engine.time().timeScale = 1;
    RunSeconds(0.5f);
    EXPECT_LT(crate->transform()->position().y, before.y - 0.5f);
    // 3 m/s for half a second is about 1.5 m, comfortably over the 1 m asked for.
    EXPECT_GT(crate->transform()->position().x, before.x + 1);
}

TEST_F(PhysicsTest, KinematicSwitchFreezesTheBodyAndSwitchingBackLetsItFall) {
    auto* crate = Box("crate", {0, 50, 0}, {1, 1, 1});
    auto* rb = Body(crate);
    RunSeconds(0.5f);
    ASSERT_LT(rb->velocity().y, -3);
    rb->isKinematic = true;
    // The switch is a plain field, so a step is run before the frozen position is taken.
    Steps(1);
    Vec3 frozen = crate->transform()->position();
    // Pushing a kinematic body must have no effect now, and must not be saved up either: x is
    // still near 5 after the switch back.
    rb->AddForce({0, 1000, 0});
    Steps(25);
    EXPECT_EQ(crate->transform()->position(), frozen);
    EXPECT_EQ(rb->velocity(), Vec3{});
    // Moved by code while kinematic, it stays where it was put.
    crate->transform()->SetPosition({5, 40, 0});
    Steps(5);
    EXPECT_EQ(crate->transform()->position(), (Vec3{5, 40, 0}));

    rb->isKinematic = false;
    // 25 steps at 50 Hz are half a second, time enough to fall more than the metre from 40 to
    // below 39.
    Steps(25);
    EXPECT_LT(crate->transform()->position().y, 39);
    EXPECT_NEAR(crate->transform()->position().x, 5, 1e-3f);
}

TEST_F(PhysicsTest, ForceAtAPointSpinsTheBodyAndAtTheCentreOnlyPushes) {
    struct Case {
        Vec3 at;
        float spinZ;  // sign of the spin about z
    };
    // An upward force at +x turns the body counter-clockwise about z: (1, 0, 0) x (0, 100, 0) =
    // (0, 0, 100). At -x the sign flips, and at the centre there is no lever arm.
    for (Case c : {Case{{1, 0, 0}, 1}, Case{{-1, 0, 0}, -1}, Case{{0, 0, 0}, 0}}) {
        auto* crate = Box("crate", {20, 0, 0}, {2, 2, 2});
        auto* rb = Body(crate, 2);
        // Without gravity, the velocity measured below comes from the push alone.
        rb->useGravity = false;
        Steps(1);
        rb->AddForceAtPosition({0, 100, 0}, crate->transform()->position() + c.at);
        Steps(1);
        float spin = rb->angularVelocity().z;
        if (c.spinZ == 0)
            EXPECT_NEAR(spin, 0, 1e-4f) << c.at.x;
        else
            EXPECT_GT(spin * c.spinZ, 0.1f) << c.at.x;
        // All three pushes must lift the crate alike: 100 N on 2 kg for one 0.02 s step gives
        // about 1 m/s, wherever the force acts.
        EXPECT_GT(rb->velocity().y, 0.5f) << c.at.x;
        Destroy(crate);
        // Lets the destruction take effect before the next case builds its crate in the same
        // place.
        Frames(1);
    }
}

TEST_F(PhysicsTest, CollidersOnChildrenMoveWithTheirBody) {
    Ground();
    auto* cart = GameObject::Create("cart");
    cart->transform()->SetPosition({0, 3, 0});
    // The cart has no collider of its own, so what carries it is the two boxes on its children.
    Body(cart, 5);
    Box("left", {-1, 3, 0}, {0.5f, 0.5f, 0.5f}, cart->transform());
    Box("right", {1, 3, 0}, {0.5f, 0.5f, 0.5f}, cart->transform());
    RunSeconds(3);
    // Resting on both small boxes: the body's origin sits a quarter above the ground.
    EXPECT_NEAR(cart->transform()->position().y, 0.25f, 0.05f);
    // With one box missing or left behind the cart would tip over, so a level roll shows that both
    // carry it.
    EXPECT_NEAR(cart->transform()->eulerAngles().z, 0.0f, 1.0f);
}

// ---- ray casts ------------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastAllReturnsEveryHitNearestFirst) {
    Box("far", {9, 0, 0}, {1, 1, 1});
    Box("near", {3, 0, 0}, {1, 1, 1});
    Zone("zone", {6, 0, 0}, {1, 1, 1});
    auto* scaled = Box("scaled", {-5, 0, 0}, {1, 1, 1});  // behind the origin: never hit
    // The box is now 4 wide around x = -5, from -7 to -3. This is used by the backward cast at the
    // end.
    scaled->transform()->SetLocalScale({4, 1, 1});
    auto* cart = GameObject::Create("cart");
    cart->transform()->SetPosition({12, 0, 0});
    Body(cart)->useGravity = false;
    Box("cartFront", {12, 0, 0}, {1, 1, 1}, cart->transform());
    Box("cartBack", {14, 0, 0}, {1, 1, 1}, cart->transform());

    // The direction has length 2 on purpose: distances must come out in metres, not in multiples
    // of the vector.
    auto hits = Physics::RaycastAll({0, 0, 0}, {2, 0, 0});
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject()->name());
    // Created out of order but expected by distance: the front faces lie at 2.5, 5.5, 8.5, 11.5
    // and 13.5. The zone counts, since triggers are included unless the caller says otherwise, and
    // each of the cart's colliders is a hit of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"near", "zone", "far", "cartFront", "cartBack"}));
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f);
    // A hit on a child's collider still leads to the body that carries it.
    EXPECT_EQ(hits[4].rigidbody(), cart->GetComponent<Rigidbody>());

    // The front face of "far" lies at 8.5, just out of reach, so "near" alone remains.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 8, false).size(), 1u);  // no trigger, far is beyond 8

    RaycastHit nearest;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, nearest));
    EXPECT_EQ(nearest.gameObject(), scaled);
    EXPECT_NEAR(nearest.distance, 3.0f, 1e-3f);  // scaled to 4 wide around x = -5
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, nearest));
}

TEST_F(PhysicsTest, ShapesAreHitAtTheirScaledAndOffsetSurface) {
    // Each shape sits at the origin of its own object at x = 0 and is probed from +x and from +y.
    struct Case {
        const char* name;
        std::function<void(GameObject*)> build;
        // Where the ray from +x and the ray from +y must land, measured from the object's origin.
        float sideX, topY;
    };
    // Expected values follow from size, centre and scale. The offset box is 2 high around y = 1,
    // so its top is at 2. The sphere's radius 0.5 doubles to 1. A capsule's height includes its
    // round ends, so height 4 reaches 2 from the centre. The stretched one reaches 2 * 3 / 2 = 3,
    // while its radius stays 0.5 because x is not scaled.
    std::vector<Case> cases = {
        {"box offset", [](GameObject* g) { auto* b = g->AddComponent<BoxCollider>(); b->size = {2, 2, 2}; b->center = {0, 1, 0}; }, 1, 2},
        {"sphere scaled", [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 0.5f; g->transform()->SetLocalScale({2, 2, 2}); }, 1, 1},
        {"capsule upright", [](GameObject* g) { auto* c = g->AddComponent<CapsuleCollider>(); c->radius = 0.5f; c->height = 4; }, 0.5f, 2},
        {"capsule along x", [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->radius = 0.5f;
             c->height = 4;
             c->direction = CapsuleCollider::X;
         }, 2, 0.5f},
        {"capsule stretched", [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->radius = 0.5f;
             c->height = 2;
             g->transform()->SetLocalScale({1, 3, 1});
         }, 0.5f, 3},
    };
    for (auto& c : cases) {
        auto* go = GameObject::Create(c.name);
        c.build(go);
        RaycastHit side, top;
        ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {-1, 0, 0}, side)) << c.name;
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, top)) << c.name;
        // Rounded shapes are cast against iteratively; a centimetre is well inside what matters.
        EXPECT_NEAR(side.point.x, c.sideX, 0.02f) << c.name;
        EXPECT_NEAR(top.point.y, c.topY, 0.02f) << c.name;
        // Every shape is built at the origin, so the old one has to be gone before the next is
        // probed.
        Destroy(go);
        Frames(1);
    }
}

TEST_F(PhysicsTest, RampRisesAlongItsLengthAndFollowsItsScale) {
    auto* ramp = GameObject::Create("ramp");
    // The ramp is 10 long around z = 0 and rises from 0 to 2.
    ramp->AddComponent<MeshCollider>()->SetRamp({4, 2, 10});
    struct Case {
        float z, height;
    };
    // The height at z is 2 * (z + 5) / 10: z = -4 gives 0.2, z = 0 gives 1 and z = 4 gives 1.8.
    for (Case c : {Case{-4, 0.2f}, Case{0, 1}, Case{4, 1.8f}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 10, c.z}, {0, -1, 0}, hit)) << c.z;
        EXPECT_NEAR(hit.point.y, c.height, 1e-3f) << c.z;
    }
    // Scaled after the mesh was built, so the collider has to follow a later change. The middle
    // goes from 1 to 2.
    ramp->transform()->SetLocalScale({1, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

TEST_F(PhysicsTest, DisabledColliderIsNotHitUntilEnabledAgain) {
    auto* wall = Box("wall", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // No step runs between the switch and the cast, so the change has to show in the very next
    // query.
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// ---- character mover ------------------------------------------------------------------------------

TEST_F(PhysicsTest, MoverSlidesAlongAWallAndStandsOnTheGround) {
    Ground();
    // The near face is at x = 1.5, and the wall runs from z = -20 to 20, so the walker cannot slip
    // around its end.
    Box("wall", {2, 1, 0}, {1, 4, 40});
    auto* walker = GameObject::Create("walker");
    // With a height of 2 the feet are 1 below the centre, so the walker begins 0.1 above the
    // ground.
    walker->transform()->SetPosition({0, 1.1f, 0});
    auto* mover = walker->AddComponent<CharacterMover>();
    mover->radius = 0.5f;
    mover->height = 2;

    // One diagonal move: the part into the wall is lost and the part along it must be kept in
    // full.
    mover->Move({5, 0, 5});
    Vec3 p = walker->transform()->position();
    EXPECT_LT(p.x, 1.01f);  // stopped by the wall's face at x = 1.5 minus the radius
    EXPECT_GT(p.x, 0.9f);
    EXPECT_NEAR(p.z, 5.0f, 0.05f);  // the sideways part carried on
    // Still hovering 0.1 above the ground, since Move adds no fall of its own here.
    EXPECT_FALSE(mover->isGrounded());

    // Asks for a whole metre down where 0.1 is free. The walker must stop on the ground, its
    // centre at y = 1, and know that it stands.
    mover->Move({0, -1, 0});
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(walker->transform()->position().y, 1.0f, 0.05f);
}

}  // namespace
