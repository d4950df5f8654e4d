// The six shop vehicles drive as their names promise: the rapid responder and the golden
// ambulance pull away quickest, the fire rescue truck slowest; the golden ambulance is the
// fastest and the fire truck the slowest at the top; the mountain rescue grips best in a bend.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/physics/VehicleController.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

enum Shop { City, Rapid, Mountain, Fire, Night, Golden, kVehicles };

struct Figures {
    float toSixty = 0;   // seconds from a standstill to 60 km/h
    float topKmh = 0;    // after 30 s of full throttle
    float bendDegrees = 0;  // heading change in 2 s of full lock at 60 km/h
};

class VehicleHandlingTest : public enginetest::PhysicsTest {
protected:
    Figures Measure(int k) {
        GameObject* car = Instantiate("Vehicles/Vehicle" + std::to_string(k));
        car->transform()->SetPosition({0, 0.3f, -580});  // the whole ground ahead
        car->SetActive(true);
        auto* vc = car->GetComponent<VehicleController>();
        vc->readInput = nullptr;
        vc->onEngineStart = nullptr;
        const float dt = engine.time().fixedDeltaTime;
        Figures f;
        Steps(25);
        vc->throttle = 1;
        int steps = 0;
        for (; vc->speedKmh() < 60 && steps < 1000; ++steps) Steps(1);
        f.toSixty = steps * dt;
        Steps(static_cast<int>(30 / dt) - steps);
        f.topKmh = vc->speedKmh();
        // Back to 60 on a fresh straight, then full lock.
        car->transform()->SetPosition({0, 0.3f, -300});
        car->transform()->SetRotation({});
        car->GetComponent<Rigidbody>()->SetAngularVelocity({});
        Steps(1);
        vc->throttle = 0;
        vc->brake = 1;
        while (vc->speedKmh() > 60) Steps(1);
        vc->brake = 0;
        auto heading = [&] { Vec3 fw = car->transform()->forward(); return std::atan2(fw.x, fw.z) * kRadToDeg; };
        float before = heading();
        vc->steer = 1;
        for (int i = 0; i < static_cast<int>(2 / dt); ++i) {
            vc->throttle = vc->speedKmh() < 60 ? 1.0f : 0.0f;
            Steps(1);
        }
        f.bendDegrees = heading() - before;
        Destroy(car);
        Frames(1);
        return f;
    }
};

TEST_F(VehicleHandlingTest, EachShopVehicleDrivesAsItsNamePromises) {
    Ground(0, {1200, 1, 1200});
    std::array<Figures, kVehicles> f;
    for (int k = 0; k < kVehicles; ++k) {
        f[k] = Measure(k);
        std::cout << "vehicle " << k << ": 0-60 km/h " << f[k].toSixty << " s, top " << f[k].topKmh << " km/h, "
                  << f[k].bendDegrees << " deg in 2 s of full lock at 60 km/h\n";
    }
    auto by = [&](auto field) {
        std::array<float, kVehicles> v;
        for (int k = 0; k < kVehicles; ++k) v[k] = f[k].*field;
        return v;
    };
    auto sixty = by(&Figures::toSixty), top = by(&Figures::topKmh), bend = by(&Figures::bendDegrees);
    EXPECT_LT(sixty[Rapid], sixty[City]);
    EXPECT_LT(sixty[Golden], sixty[City]);
    EXPECT_EQ(std::max_element(sixty.begin(), sixty.end()) - sixty.begin(), Fire);
    EXPECT_EQ(std::max_element(top.begin(), top.end()) - top.begin(), Golden);
    EXPECT_EQ(std::min_element(top.begin(), top.end()) - top.begin(), Fire);
    EXPECT_GT(top[Rapid], top[City]);
    EXPECT_EQ(std::max_element(bend.begin(), bend.end()) - bend.begin(), Mountain);
    EXPECT_LT(bend[Fire], bend[City]);
}

}  // namespace
