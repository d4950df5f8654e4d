/*
 * Checks that pictures load by resource path as sprites of the expected size and opacity, and that
 * malformed or unknown paths load nothing. Each test builds its own engine and loads through its
 * resources. The first walks a table, sampling alpha at the middle and one corner; the second
 * expects null throughout.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/canvas/Sprite.h"
#include "engine/core/Engine.h"

namespace {

struct Expected {
    const char* path;
    int width, height;
    bool icon;  // transparent around the shape; backgrounds are opaque everywhere
};

// Four bytes per pixel, alpha last: (64, 64) in a 128-wide sprite reads byte (64 * 128 + 64) * 4 +
// 3 = 33027. Nothing is bounds-checked, so x and y must lie inside the sprite.
int Alpha(const engine::Sprite& sprite, int x, int y) { return sprite.pixels->rgba[(static_cast<size_t>(y) * sprite.width + x) * 4 + 3]; }

// The build draws every picture the layouts may name; the resources find them as sprites like
// any file under assets/.
TEST(GeneratedPictures, EveryPictureLoadsAsASpriteOfItsSize) {
    engine::Engine engine;
    const Expected pictures[] = {
        {"Pictures/Coin", 128, 128, true},              {"Pictures/Stamina", 128, 128, true},
        {"Pictures/Lock", 128, 128, true},              {"Pictures/Calendar", 128, 128, true},
        {"Pictures/Gift", 128, 128, true},              {"Pictures/Flame", 128, 128, true},
        {"Pictures/Gear", 128, 128, true},              {"Pictures/Star", 128, 128, true},
        {"Pictures/Wheel", 512, 512, true},             {"Pictures/WheelPointer", 96, 128, true},
        {"Pictures/Vehicles/Vehicle0", 320, 200, true}, {"Pictures/Vehicles/Vehicle5", 320, 200, true},
        {"Pictures/Badges/Age8", 128, 144, true},       {"Pictures/Badges/Age18", 128, 144, true},
        {"Pictures/Backgrounds/Start", 960, 540, false}, {"Pictures/Backgrounds/Loading", 960, 540, false},
        {"Pictures/Backgrounds/Menu", 960, 540, false}, {"Pictures/Stopwatch", 128, 128, true},
    };
    for (const Expected& e : pictures) {
        SCOPED_TRACE(e.path);
        auto sprite = engine::Sprite::Load(engine.resources(), e.path);
        // Stops the test at the first picture that fails to load, since the checks below
        // dereference the sprite.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->width, e.width);
        EXPECT_EQ(sprite->height, e.height);
        EXPECT_EQ(Alpha(*sprite, e.width / 2, e.height / 2), 255) << "the middle is drawn";
        if (e.icon) EXPECT_EQ(Alpha(*sprite, 0, 0), 0) << "an icon's corner lets the panel show";
        else EXPECT_EQ(Alpha(*sprite, 0, 0), 255);
    }
}

TEST(GeneratedPictures, OnlyResourcePathsReachTheGeneratedFolder) {
    engine::Engine engine;
    // Coin loads in the test above, so its null here comes from how the path is written.
    for (const char* path : {"Pictures/NoSuchPicture", "../generated/Pictures/Coin", "/Pictures/Coin", ""})
        EXPECT_EQ(engine::Sprite::Load(engine.resources(), path), nullptr) << path;
}

}  // namespace
