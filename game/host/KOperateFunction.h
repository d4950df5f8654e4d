#pragma once
// The host's answer to an operate moment ("callAcceptOperate"): the named bonus event is built
// from its template under this object, and the copy opens the event's panel by itself. Also the
// prize table both events pay from once their reward video was watched.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class Engine;
}

namespace game {

class KOperateFunction : public engine::Component {
public:
    // Template paths of the lucky-bag-rain and the random-props events; set in the scene. An
    // empty path means the scene offers no such event.
    std::string LBR;
    std::string RP;

    void Awake() override;
    void AcceptOperate(std::string type);

    // Lets the receiver reach the live KOperateFunction; without one the message has no effect.
    static void InstallHook(engine::Engine& engine);
};

// One roll of the prize table: the notice kind (1 coins, 2 stamina) and the amount.
struct OperatePrize {
    std::int32_t kind = 1;
    std::int32_t amount = 0;
};

// Rolls the prize table, pays the prize into the progress store and logs it.
OperatePrize GrantOperatePrize(engine::Engine& engine);
// The reward notice for a prize; confirming it refreshes the main menu's stamina and coins.
void ShowOperatePrize(const OperatePrize& prize);

}  // namespace game
