#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/LostPanel.h"
#include "game/level/MsgPanel.h"
#include "game/level/NewBehaviourScript.h"
#include "game/level/WinPanel.h"
#include "game/level/collisionscript.h"
#include "tests/game/level/LevelFixture.h"

namespace {
using engine::GameObject;
using engine::Vec3;
using game::LostPanel;
using game::WinPanel;

// One level laid out in a row along x: the rescue site (its "collide1" zone inside it, its
// "collide2" zone beside it), the destination with its two zones, a "ground" zone, and the guide
// arrow. The vehicle is a floating box that the tests place into zones and take out again.
class CollisionScriptTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        progress().tempLevelId = 2;
        level = GameObject::Create("Level2");
        site = GameObject::Create("RescueSite", level->transform());
        site->transform()->SetPosition({0, 0, 0});
        siteZone1 = Zone("collide1", {0, 0, 0}, site);
        siteZone2 = Zone("collide2", {20, 0, 0}, level);
        destination = GameObject::Create("finaldestination", level->transform());
        destination->transform()->SetPosition({60, 0, 0});
        destZone1 = Zone("collide1", {50, 0, 0}, destination);
        destZone2 = Zone("collide2", {70, 0, 0}, destination);
        destination->SetActive(false);
        ground = Zone("ground", {100, 0, 0}, level);

        guide = GameObject::Create(game::collisionscript::kGuideName);
        guide->transform()->SetPosition({0, 10, -40});
        auto* pointer = guide->AddComponent<game::NewBehaviourScript>();
        pointer->target = {destination, site};  // level 2 is the second entry

        car = GameObject::Create("Vehicle0");
        car->transform()->SetPosition(kAway);
        body = car->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        car->AddComponent<engine::BoxCollider>()->size = {2, 2, 4};
        rescue = car->AddComponent<game::collisionscript>();
        Frames(2);
    }

    GameObject* Zone(const std::string& tag, Vec3 at, GameObject* parent) {
        auto* zone = GameObject::Create(tag, parent->transform());
        zone->SetTag(tag);
        zone->transform()->SetPosition(at);
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {6, 6, 6};
        return zone;
    }

    // Drives into the zone and out again; a few frames in each place so a physics step sees it.
    void Visit(GameObject* zone) {
        Place(zone->transform()->position());
        Place(kAway);
    }
    void Place(Vec3 at) {
        car->transform()->SetPosition(at);
        body->SetVelocity({});
        Frames(3);
    }
    float GuideAngleTo(GameObject* target) const {
        Vec3 to = (target->transform()->position() - guide->transform()->position()).Normalized();
        return std::acos(std::clamp(Vec3::Dot(guide->transform()->forward(), to), -1.0f, 1.0f)) * engine::kRadToDeg;
    }

    static constexpr Vec3 kAway{0, 0, -60};
    GameObject *level, *site, *siteZone1, *siteZone2, *destination, *destZone1, *destZone2, *ground, *guide, *car;
    engine::Rigidbody* body;
    game::collisionscript* rescue;
};

class PickUpOrder : public CollisionScriptTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PickUpOrder, HidesTheSiteShowsTheDestinationAndTurnsTheGuide) {
    const bool collide2First = GetParam();
    EXPECT_LT(GuideAngleTo(site), 2.0f);  // the guide points at this level's site
    Visit(collide2First ? siteZone2 : siteZone1);
    EXPECT_EQ(rescue->cont, 1);
    EXPECT_TRUE(site->activeSelf());
    Visit(collide2First ? siteZone1 : siteZone2);
    EXPECT_EQ(rescue->cont, 2);
    EXPECT_FALSE(site->activeSelf());
    EXPECT_TRUE(destination->activeSelf());
    EXPECT_FALSE(guide->GetComponent<game::NewBehaviourScript>()->enabled());
    EXPECT_LT(GuideAngleTo(destination), 2.0f);
    EXPECT_TRUE(rescue->onetime);
    EXPECT_TRUE(rescue->onetime1);
}

INSTANTIATE_TEST_SUITE_P(CollisionScript, PickUpOrder, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Collide2First" : "Collide1First"; });

TEST_F(CollisionScriptTest, EachKindCountsOncePerStage) {
    Visit(siteZone1);
    Visit(siteZone1);
    EXPECT_EQ(rescue->cont, 1);
    destination->SetActive(true);  // another zone of a kind already counted changes nothing either
    Visit(destZone1);
    EXPECT_EQ(rescue->cont, 1);
    EXPECT_EQ(rescue->parentl.Get(), site);
    destination->SetActive(false);
    Visit(siteZone2);
    EXPECT_EQ(rescue->cont, 2);
    Frames(1);
    // Both kinds are counted again after the pick-up, the site's own "collide2" too.
    Visit(siteZone2);
    EXPECT_EQ(rescue->cont, 3);
    Visit(siteZone2);
    EXPECT_EQ(rescue->cont, 3);
    // Half-way through the delivery the guide holds its heading wherever it is carried.
    const Vec3 heading = guide->transform()->forward();
    guide->transform()->SetPosition({-30, 10, 40});
    Frames(2);
    EXPECT_LT(Vec3::Distance(guide->transform()->forward(), heading), 1e-4f);
}

TEST_F(CollisionScriptTest, PickupAndDeliveryEachChimeOnce) {
    Visit(siteZone1);
    EXPECT_EQ(Plays("Sounds/Pickup"), 0) << "half the pick-up";
    Visit(siteZone2);
    EXPECT_EQ(Plays("Sounds/Pickup"), 1);
    EXPECT_EQ(Plays("Sounds/Delivery"), 0);
    Visit(destZone2);
    Visit(destZone1);
    EXPECT_EQ(Plays("Sounds/Pickup"), 1);
    EXPECT_EQ(Plays("Sounds/Delivery"), 1);
    EXPECT_EQ(Plays("Sounds/Win"), 1) << "with the win panel's sting";
    Visit(destZone1);
    EXPECT_EQ(Plays("Sounds/Delivery"), 1);
}

TEST_F(CollisionScriptTest, DeliveryFreezesTheVehicleAndShowsTheWinOnce) {
    for (auto* zone : {siteZone1, siteZone2, destZone2, destZone1}) Visit(zone);
    EXPECT_EQ(rescue->cont, 4);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(Shown<WinPanel>());
    EXPECT_FALSE(Shown<LostPanel>());
    EXPECT_EQ(log.Count("游戏成功"), 1);
    // Nothing counts any more, and the guide no longer turns.
    EXPECT_FALSE(rescue->onetime || rescue->onetime1 || rescue->endtime1);
    Visit(destZone1);
    EXPECT_EQ(rescue->cont, 4);
    // A fall after the win only writes its line.
    Visit(ground);
    EXPECT_EQ(log.Count("游戏失败"), 1);
    EXPECT_TRUE(Shown<WinPanel>());
    EXPECT_FALSE(Shown<LostPanel>());
}

class GroundInStage : public CollisionScriptTest, public ::testing::WithParamInterface<int> {};

TEST_P(GroundInStage, LosesEvenUnderTheMissionMessage) {
    ui().ShowPanel<game::MsgPanel>();
    GameObject* route[] = {siteZone1, siteZone2, destZone1};
    for (int i = 0; i < GetParam(); ++i) Visit(route[i]);
    Place(ground->transform()->position());
    EXPECT_TRUE(Shown<LostPanel>());
    EXPECT_FALSE(Shown<WinPanel>());
    EXPECT_EQ(log.Count("游戏失败"), 1);
    Place(kAway);
    Place(ground->transform()->position());  // a second fall: its line, no second panel
    EXPECT_EQ(log.Count("游戏失败"), 2);
    EXPECT_TRUE(Shown<LostPanel>());
    EXPECT_FALSE(Shown<WinPanel>());
}

// Zones counted before the fall: none, the whole pick-up, half the delivery.
INSTANTIATE_TEST_SUITE_P(CollisionScript, GroundInStage, ::testing::Values(0, 2, 3));

TEST_F(CollisionScriptTest, ADeliveryAfterTheLostPanelShowsNoWin) {
    ui().ShowPanel<LostPanel>();  // the countdown ran out in this frame
    Frames(1);
    for (auto* zone : {siteZone1, siteZone2, destZone1, destZone2}) Visit(zone);
    EXPECT_EQ(rescue->cont, 4);
    EXPECT_EQ(log.Count("游戏成功"), 1);
    EXPECT_FALSE(Shown<WinPanel>());
    EXPECT_TRUE(Shown<LostPanel>());
}

TEST_F(CollisionScriptTest, AVehicleTemplateFindsThePlayedLevelsDestination) {
    // Every level has its own "finaldestination"; the inactive levels' ones are not it.
    auto* other = GameObject::Create("Level1");
    GameObject::Create("finaldestination", other->transform())->SetActive(false);
    other->SetActive(false);
    auto* second = GameObject::Create("Vehicle1");
    second->SetActive(false);
    auto* script = second->AddComponent<game::collisionscript>();
    second->SetActive(true);
    Frames(1);
    EXPECT_EQ(script->finaldestination.Get(), destination);
}

}  // namespace
