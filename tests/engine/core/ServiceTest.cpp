#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"

using engine::Engine;

namespace {

struct Counter {
    explicit Counter(Engine& e) : owner(&e) {}
    Engine* owner;
    int count = 0;
};

// Services are remembered per thread between look-ups; every engine must still get its own,
// whether two run side by side or a new one takes the place (and the address) of an old one.
TEST(ServiceTest, EachEngineHasItsOwnServicesSideBySideAndOneAfterAnother) {
    Engine first;
    std::optional<Engine> second(std::in_place);
    first.Service<Counter>().count = 1;
    EXPECT_EQ(second->FindService<Counter>(), nullptr);
    second->Service<Counter>().count = 2;
    EXPECT_EQ(first.Service<Counter>().count, 1);
    EXPECT_EQ(second->Service<Counter>().count, 2);
    EXPECT_EQ(&second->Service<Counter>(), second->FindService<Counter>());
    EXPECT_EQ(second->Service<Counter>().owner, &*second);

    for (int round = 0; round < 3; ++round) {
        second.reset();
        second.emplace();
        EXPECT_EQ(second->FindService<Counter>(), nullptr) << "round " << round;
        EXPECT_EQ(second->Service<Counter>().count, 0) << "round " << round;
        EXPECT_EQ(second->Service<Counter>().owner, &*second) << "round " << round;
        second->Service<Counter>().count = 10 + round;
    }
    EXPECT_EQ(first.Service<Counter>().count, 1);
}

}  // namespace
