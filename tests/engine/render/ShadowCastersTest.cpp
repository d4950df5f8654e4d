#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/render/ShadowCasters.h"

using namespace engine;

namespace {

// Runs frames of casters (object, mesh, order, x) and answers, by id, which were moving.
struct Frames {
    struct Draw {
        int object, mesh;
        size_t order;
        float x;
    };
    ShadowCasters casters;
    long long frame = 0;
    int objects[8] = {}, meshes[4] = {};

    std::map<size_t, bool> Run(const std::vector<Draw>& draws) {
        casters.Begin(++frame);
        for (size_t i = 0; i < draws.size(); ++i)
            casters.Add(&objects[draws[i].object], &meshes[draws[i].mesh], draws[i].order,
                        Mat4::Translation({draws[i].x, 0, 0}), i);
        casters.Finish();
        std::map<size_t, bool> moving;
        for (const auto& c : casters.Now()) moving[c.id] = c.Moving();
        return moving;
    }
    void RunTimes(int times, const std::vector<Draw>& draws) {
        for (int i = 0; i < times; ++i) Run(draws);
    }
};

constexpr int kStill = ShadowCasters::kFramesToStandStill;

}  // namespace

// The still map is drawn again whenever the still set changes, so a caster that is wrongly
// counted as moving costs speed, and one wrongly counted as still leaves its shadow behind.
TEST(ShadowCastersTest, MovingUntilItHasStoodStillLongEnough) {
    Frames f;
    // New ones are still at once: a level's scenery must not start out in the small map.
    EXPECT_EQ(f.Run({{0, 0, 0, 0}, {1, 0, 1, 5}}), (std::map<size_t, bool>{{0, false}, {1, false}}));
    // One moves: moving at once, and for as long as it keeps moving.
    for (int i = 1; i <= 3 * kStill; ++i) {
        auto moving = f.Run({{0, 0, 0, 0}, {1, 0, 1, 5.0f + static_cast<float>(i)}});
        ASSERT_FALSE(moving[0]) << i;
        ASSERT_TRUE(moving[1]) << i;
    }
    // Stopped: still only after kStill unchanged frames.
    const float stop = 5.0f + 3 * kStill;
    for (int i = 1; i < kStill; ++i) ASSERT_TRUE(f.Run({{0, 0, 0, 0}, {1, 0, 1, stop}})[1]) << i;
    EXPECT_FALSE(f.Run({{0, 0, 0, 0}, {1, 0, 1, stop}})[1]);
}

TEST(ShadowCastersTest, TellsCastersApartByObjectMeshAndOrderWhateverTheDrawOrder) {
    Frames f;
    // Object 0 draws mesh 0 twice (a node drawn twice) and mesh 1 once; object 1 shares mesh 0.
    const std::vector<Frames::Draw> first = {{0, 0, 0, 1}, {0, 0, 3, 2}, {0, 1, 5, 3}, {1, 0, 7, 4}};
    f.RunTimes(2, first);
    // The same casters handed over in another order (the renderer sorts them by depth), with
    // the second draw of object 0's mesh 0 moved: only that one is moving.
    auto moving = f.Run({{1, 0, 7, 4}, {0, 1, 5, 3}, {0, 0, 3, 9}, {0, 0, 0, 1}});
    EXPECT_EQ(moving, (std::map<size_t, bool>{{0, false}, {1, false}, {2, true}, {3, false}}));
}

TEST(ShadowCastersTest, OneThatComesBackAfterAGapIsMoving) {
    struct Case {
        const char* what;
        float backAt;
    };
    for (auto [what, backAt] : {Case{"in the same place", 0}, Case{"somewhere else", 7}}) {
        SCOPED_TRACE(what);
        Frames f;
        f.RunTimes(kStill + 1, {{0, 0, 0, 0}, {1, 1, 1, 0}});
        // Object 1 switched off for a few frames (a flashing beacon), then on again.
        f.RunTimes(5, {{0, 0, 0, 0}});
        auto moving = f.Run({{0, 0, 0, 0}, {1, 1, 1, backAt}});
        EXPECT_FALSE(moving[0]);
        EXPECT_TRUE(moving[1]);
        // Gone for longer than it is remembered, it is as good as new: still.
        f.RunTimes(static_cast<int>(ShadowCasters::kFramesRemembered) + 1, {{0, 0, 0, 0}});
        EXPECT_FALSE(f.Run({{0, 0, 0, 0}, {1, 1, 1, backAt}})[1]);
    }
}

// Frames the renderer drew without the sun's maps (shadows off for a while) are no gap.
TEST(ShadowCastersTest, FramesWithoutAnUpdateAreNoGap) {
    Frames f;
    f.RunTimes(kStill + 1, {{0, 0, 0, 0}});
    f.frame += 50;
    EXPECT_FALSE(f.Run({{0, 0, 0, 0}})[0]);
}
