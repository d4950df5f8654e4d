#pragma once
// One entry of the gun shop: its stats fill the shop's bars, `state` 1 means owned ("已拥有" /
// "Owned"), and `price` is paid in coins.
#include <cstdint>
#include <string>

namespace game {

struct GunsItem {
    std::int32_t id = 0;
    std::string name;
    std::string nameCh;
    std::int32_t price = 0;
    std::int32_t state = 0;
    float Damage = 0;
    float Accuracy = 0;
    float FireRate = 0;
    float Portablity = 0;
    float Bullets = 0;
};

}  // namespace game
