/*
 * These tests pin down canvas geometry: how a screen size becomes a canvas scale, and how anchors,
 * pivots and offsets in canvas units end up as screen pixels. They also cover fading through
 * nested groups, the stacking of a column and the limits a screen puts on its safe area. Most
 * build on the fixture's 1920 x 1080 canvas, change the screen or the hierarchy, and run a frame
 * where the layout has to catch up. Expected edges are then compared in pixels through one corner
 * helper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/ColumnLayout.h"
#include "engine/canvas/PointerSystem.h"
#include "tests/engine/canvas/CanvasFixture.h"

using namespace engine;
using enginetest::CanvasTest;

namespace {

// One screen size and blend setting, with the scale expected against a 1920 x 1080 reference
// layout.
struct ScaleCase {
    Vec2 screen;
    // At 0 the scale follows the width ratio, at 1 the height ratio; values between blend the two.
    float match;
    float expected;
};

TEST(CanvasScalerTest, ScaleWithScreenSizeBlendsWidthAndHeightLogarithmically) {
    // For 2400 x 1080 the width ratio is 1.25 and the height ratio 1. Halfway between, the
    // geometric blend gives sqrt(1.25 * 1), about 1.118, where an arithmetic mean would give
    // 1.125; the tolerance of 1e-5 tells the two apart.
    const ScaleCase cases[] = {
        {{1920, 1080}, 0.0f, 1.0f},
        {{1280, 720}, 0.0f, 2.0f / 3.0f},
        {{1280, 720}, 1.0f, 2.0f / 3.0f},
        {{2400, 1080}, 0.0f, 1.25f},
        {{2400, 1080}, 1.0f, 1.0f},
        {{2400, 1080}, 0.5f, std::sqrt(1.25f)},  // geometric, not arithmetic, mean
        {{1080, 1920}, 0.0f, 0.5625f},           // a portrait screen on a landscape layout
        {{2400, 1080}, 7.0f, 1.0f},              // match is clamped to 0..1
        {{0, 1080}, 0.0f, 1.0f},                 // nothing sensible to scale to
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(c.screen, {1920, 1080}, c.match), c.expected, 1e-5f);
    }
}

// Compares a rectangle by two opposite corners, which is enough while it is not rotated.
// GetWorldCorners puts the lower-left corner at index 0 and the upper-right one at index 2.
void ExpectCorners(RectTransform* rt, Vec2 lowerLeft, Vec2 upperRight) {
    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, lowerLeft.x, 1e-3f);
    EXPECT_NEAR(corners[0].y, lowerLeft.y, 1e-3f);
    EXPECT_NEAR(corners[2].x, upperRight.x, 1e-3f);
    EXPECT_NEAR(corners[2].y, upperRight.y, 1e-3f);
}

// Here the width alone decides the scale: 2400 / 1920 = 1.25, so the canvas is 1080 / 1.25 = 864
// units high instead of 1080.
TEST_F(CanvasTest, RootCanvasSpansTheScreenInPixelsAtAnyScale) {
    screen().Set(2400, 1080);
    Frames(1);
    auto* rt = canvas->rectTransform();
    EXPECT_NEAR(rt->rect().width, 1920, 1e-3f);  // 2400 / 1.25 canvas units
    EXPECT_NEAR(rt->rect().height, 864, 1e-3f);
    ExpectCorners(rt, {0, 0}, {2400, 1080});

    // Stretched over the canvas and inset 40 units left and right (the safe-area fitting).
    auto* form = GameObject::Create("Form", canvas->transform(), true)->rectTransform();
    form->anchorMin = {0, 0};
    form->anchorMax = {1, 1};
    // With the anchors on the parent's corners, a zero sizeDelta makes the form exactly as large
    // as the canvas; the offsets below then pull its sides in.
    form->sizeDelta = {0, 0};
    form->SetOffsetMin({40, 0});
    form->SetOffsetMax({-40, 0});
    // The 40 units of inset become 40 * 1.25 = 50 pixels on each side.
    ExpectCorners(form, {50, 0}, {2350, 1080});

    // Pinned to the upper-right corner, 10 units in, 100 x 50 units.
    auto* badge = GameObject::Create("Badge", canvas->transform(), true)->rectTransform();
    // With the pivot on the same corner as the anchors, the position moves the badge's own
    // upper-right corner, so negative values lead inwards.
    badge->anchorMin = badge->anchorMax = badge->pivot = {1, 1};
    badge->anchoredPosition = {-10, -10};
    badge->sizeDelta = {100, 50};
    // At scale 1.25 the 10-unit margin is 12.5 pixels and the badge is 125 x 62.5, so its far
    // edges lie 137.5 and 75 pixels in.
    ExpectCorners(badge, {2400 - 137.5f, 1080 - 75}, {2400 - 12.5f, 1080 - 12.5f});

    // The next frame follows a new screen.
    screen().Set(1280, 720);
    Frames(1);
    ExpectCorners(rt, {0, 0}, {1280, 720});
    ExpectCorners(form, {40 * 2.0f / 3, 0}, {1280 - 40 * 2.0f / 3, 720});
    // The badge's centre is 10 + 50 = 60 units from the right edge, which at scale 2/3 is 40
    // pixels, so x is 1240.
    EXPECT_FLOAT_EQ(ScreenCenterOf(badge).x, 1280 - (10 + 50) * 2.0f / 3);
}

TEST_F(CanvasTest, ScreenCenterOfSeesAScreenChangeBeforeAnyFrame) {
    auto* box = Box("Box", {100, 100}, {200, 100})->rectTransform();
    screen().Set(960, 540);
    // No frame has run since the change, yet the new scale of 0.5 must already count: the box's
    // centre at (200, 150) units lands on pixel (100, 75).
    Vec2 c = ScreenCenterOf(box);
    EXPECT_FLOAT_EQ(c.x, 100);
    EXPECT_FLOAT_EQ(c.y, 75);
}

TEST_F(CanvasTest, FadeGroupsMultiplyDownTheHierarchy) {
    auto* a = Box("A", {0, 0}, {10, 10});
    auto* b = Box("B", {0, 0}, {10, 10}, a);
    auto* c = Box("C", {0, 0}, {10, 10}, b);
    a->AddComponent<CanvasGroup>()->alpha = 0.5f;
    b->AddComponent<CanvasGroup>()->alpha = 0.4f;
    // The groups of both ancestors apply to C, which has none itself: 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(EffectiveAlpha(c), 0.2f);
    EXPECT_FLOAT_EQ(EffectiveAlpha(a), 0.5f);

    b->GetComponent<CanvasGroup>()->SetEnabled(false);
    // A disabled group drops out of the product, leaving A's 0.5.
    EXPECT_FLOAT_EQ(EffectiveAlpha(c), 0.5f);

    b->GetComponent<CanvasGroup>()->SetEnabled(true);
    // Ignoring parent groups cuts the chain at B, so A's 0.5 no longer reaches C.
    b->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(EffectiveAlpha(c), 0.4f);

    auto* image = c->AddComponent<ui::Image>();
    image->color = {1, 1, 1, 0.5f};
    // The colour's own alpha is multiplied by the group alpha: 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(image->RenderColor().a, 0.2f);
}

// Three entries of a column, the middle one with its pivot at its top: shown ones stack from the
// top, 20 apart, centred on the column's middle; a hidden one leaves no hole.
TEST_F(CanvasTest, AColumnStacksItsShownEntriesAndClosesUpOverHiddenOnes) {
    GameObject* column = Box("Column", {100, 100}, {200, 800});
    column->AddComponent<ColumnLayout>()->spacing = 20;
    const float heights[3] = {100, 200, 150};
    GameObject* entries[3];
    for (int i = 0; i < 3; ++i) {
        entries[i] = GameObject::Create("Entry" + std::to_string(i), column->transform(), true);
        auto* rt = entries[i]->rectTransform();
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        // The pivot at the top of the middle entry makes sure the layout places edges and not
        // pivot points.
        rt->pivot = {0.5f, i == 1 ? 1.0f : 0.5f};
        rt->sizeDelta = {120, heights[i]};
        // The layout replaces the y of -300 but keeps the x of 7, which is why the expected
        // corners include that 7.
        rt->anchoredPosition = {7, -300};
    }
    struct Case {
        const char* label;
        bool shown[3];
        float top[3];  // world y of each shown entry's upper edge; the column's middle is at 500
    };
    // With all shown, the stack is 100 + 200 + 150 plus two gaps of 20, 490 in all, so it starts
    // 245 above the middle; the next tops follow at 245 - 120 = 125 and 125 - 220 = -95. Without
    // the middle entry it is 270 high and starts at 135. The zeros for hidden entries are
    // placeholders that are not compared.
    const Case cases[] = {
        {"all shown", {true, true, true}, {500 + 245, 500 + 125, 500 - 95}},
        {"the middle one hidden", {true, false, true}, {500 + 135, 0, 500 + 15}},
        {"only the last one", {false, false, true}, {0, 0, 500 + 75}},
        {"none shown", {false, false, false}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (int i = 0; i < 3; ++i) entries[i]->SetActive(c.shown[i]);
        // The column takes up a change of active entries when a frame runs, so the corners are
        // read after one.
        Frames(1);
        for (int i = 0; i < 3; ++i) {
            if (!c.shown[i]) continue;
            auto* rt = entries[i]->rectTransform();
            // The column's centre is at x = 200; the kept offset of 7 and half the width of 120
            // give edges at 147 and 267.
            ExpectCorners(rt, {100 + 100 + 7 - 60, c.top[i] - heights[i]}, {100 + 100 + 7 + 60, c.top[i]});
        }
    }
}

TEST(ScreenTest, SizeOrientationAndSafeArea) {
    Engine engine;
    auto& screen = engine.Service<Screen>();
    EXPECT_EQ(screen.width(), 1920);
    EXPECT_TRUE(screen.landscape());
    // An area reaching beyond the screen is cut down to it.
    screen.SetSafeArea({-20, 0, 5000, 1080});
    EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 1920, 1080}));
    screen.SetSafeArea({80, 0, 1760, 1080});
    screen.Set(1080, 2340);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait);
    // Setting a new size drops the earlier safe area, which belonged to the old screen, and starts
    // again from the full one.
    EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 1080, 2340}));
    EXPECT_THROW(screen.Set(0, 100), std::invalid_argument);
    // The refused size must leave the previous one in place.
    EXPECT_EQ(screen.width(), 1080);
}

}  // namespace
