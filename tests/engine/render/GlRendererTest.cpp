#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include <unistd.h>

#include <epoxy/gl.h>

#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/RawImage.h"
#include "engine/canvas/RectMask2D.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "tests/engine/canvas/CanvasFixture.h"

using namespace engine;

namespace {

constexpr int kWidth = 320, kHeight = 180;

// Renders real frames into an offscreen buffer of a hidden window's context (a virtual X server
// is enough); skipped where no display can be opened.
class GlRendererTest : public enginetest::CanvasTest {
protected:
    std::unique_ptr<Window> window;

    void SetUp() override {
        WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        try {
            window = Window::Open(options);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no GL display: " << e.what();
        }
        CanvasTest::SetUp();
        screen().Set(kWidth, kHeight);
        auto& render = engine.Service<RenderService>();
        render.SetRenderer(std::make_unique<GlRenderer>(render.font()));
    }
    void TearDown() override {
        // The GL objects go while their context is still there.
        if (window) engine.Service<RenderService>().SetRenderer(nullptr);
    }

    Image RenderOneFrame() {
        GlRenderTarget target(kWidth, kHeight);
        target.Bind();
        Frames(1);
        Image image = ReadFramebuffer(kWidth, kHeight);
        target.Unbind();
        return image;
    }
    // x, y from the lower-left, as the UI places things.
    static const std::uint8_t* Pixel(const Image& image, int x, int y) {
        return &image.rgba[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
    }
    // Canvas units become screen pixels.
    void PixelCanvas() {
        canvas->GetComponent<CanvasScaler>()->referenceResolution = {kWidth, kHeight};
        FitCanvases(engine);
    }
    static int Red(const Image& image, int x, int y) { return Pixel(image, x, y)[0]; }

    // A picture made of blocks of colour, top row first.
    static Image Blocks(int width, int height, const std::function<std::uint32_t(int x, int y)>& colourAt) {
        Image image;
        image.width = width, image.height = height;
        image.rgba.resize(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t c = colourAt(x, y);
                std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = c >> 16 & 0xFF, p[1] = c >> 8 & 0xFF, p[2] = c & 0xFF, p[3] = 255;
            }
        return image;
    }
};

// Which of red, green, blue, yellow a pixel is (the strongest channels decide).
char Hue(const std::uint8_t* p) {
    bool r = p[0] > 120, g = p[1] > 120, b = p[2] > 120;
    if (r && g && !b) return 'y';
    if (r && !g && !b) return 'r';
    if (g && !r && !b) return 'g';
    if (b && !r && !g) return 'b';
    return '?';
}

TEST_F(GlRendererTest, DrawsALitBoxAPanelWithRoundedCornersAndText) {
    auto* cam = GameObject::Create("Main");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -4});
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0.1f, 0.2f, 0.6f, 1};
    camera->fogEnd = 0;
    // The sun from over the camera's shoulder, onto the faces it sees.
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetPosition({0, 3, -4});
    sun->transform()->LookAt({0, 0, 0});
    sun->AddComponent<Light>();
    auto* box = GameObject::Create("Box");
    box->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
    box->transform()->SetEulerAngles({20, 30, 0});
    auto* renderer = box->AddComponent<MeshRenderer>();
    renderer->color = {0.9f, 0.1f, 0.1f, 1};

    // Canvas units are sixths of a pixel on this small screen.
    auto* panel = Panel("Panel", {60, 60}, {600, 300});
    panel->GetComponent<ui::Image>()->type = ui::ImageType::Sliced;
    panel->GetComponent<ui::Image>()->color = {0, 1, 0, 1};
    auto* label = Box("Label", {60, 780}, {1200, 240});
    auto* text = label->AddComponent<Text>();
    text->text = "Siren \xE4\xB8\xAD";
    text->fontSize = 120;

    Image image = RenderOneFrame();

    ASSERT_EQ(image.rgba.size(), static_cast<size_t>(kWidth) * kHeight * 4);

    const std::uint8_t* centre = Pixel(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre[0], 90) << "the box is lit";
    EXPECT_GT(centre[0], centre[1] + 40);
    EXPECT_GT(centre[0], centre[2] + 40);

    const std::uint8_t* sky = Pixel(image, kWidth - 2, kHeight / 2);
    EXPECT_NEAR(sky[0], 26, 2);
    EXPECT_NEAR(sky[2], 153, 2);

    const std::uint8_t* panelMiddle = Pixel(image, 60, 35);
    EXPECT_GT(panelMiddle[1], 200);
    EXPECT_LT(panelMiddle[0], 30);
    const std::uint8_t* panelCorner = Pixel(image, 10, 10);
    EXPECT_NEAR(panelCorner[1], 51, 4) << "the corner is rounded off";

    int ink = 0;
    for (int y = 130; y < 170; ++y)
        for (int x = 10; x < 210; ++x)
            if (Pixel(image, x, y)[0] > 200 && Pixel(image, x, y)[2] > 200) ++ink;
    EXPECT_GT(ink, 60) << "the text left ink in its rectangle";
}

TEST_F(GlRendererTest, WithoutACameraOnlyTheUiIsDrawnOverAPlainBackground) {
    Panel("Panel", {0, 0}, {960, 1080})->GetComponent<ui::Image>()->color = {1, 1, 0, 1};
    Image image = RenderOneFrame();
    EXPECT_GT(Pixel(image, 10, 90)[0], 240);
    EXPECT_GT(Pixel(image, 10, 90)[1], 240);
    EXPECT_LT(Pixel(image, 300, 90)[0], 40);
}

// A scenario's screen and the window differ in size: the frame is shown stretched over the whole
// window, the left half still yellow and the right half still the background.
TEST_F(GlRendererTest, AFrameDrawnOffscreenIsShownStretchedOverTheWindow) {
    Panel("Panel", {0, 0}, {960, 1080})->GetComponent<ui::Image>()->color = {1, 1, 0, 1};
    GlRenderTarget target(kWidth, kHeight);
    target.Bind();
    Frames(1);
    const int w = window->drawableWidth(), h = window->drawableHeight();
    ASSERT_NE(w, kWidth);
    target.PresentToWindow(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    Image shown = ReadFramebuffer(w, h);
    target.Unbind();
    auto at = [&](int x, int y) { return &shown.rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4]; };
    EXPECT_GT(at(w / 4, h / 2)[1], 240) << "left half";
    EXPECT_GT(at(w / 2 - 8, h - 4)[0], 240) << "just left of the middle, near the top";
    EXPECT_LT(at(w / 2 + 8, 4)[0], 40) << "just right of the middle, near the bottom";
    EXPECT_LT(at(w - 4, h / 2)[0], 40) << "right edge";
}

// One frame of three walls: a textured one upright as its picture, a dark one lit near its left
// edge by a point light, and a far one beyond the fog's end that melts into the sky.
TEST_F(GlRendererTest, PicturesPointLightsAndFogReachTheMeshes) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("siren-gl-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Red top-left, green top-right, blue bottom-left, yellow bottom-right.
    ASSERT_TRUE(WritePng(Blocks(2, 2, [](int x, int y) { return y == 0 ? (x == 0 ? 0xFF0000u : 0x00FF00u) : (x == 0 ? 0x0000FFu : 0xFFFF00u); }),
                         folder / "Quarters.png"));
    engine.resources().Mount(folder);

    auto* cam = GameObject::Create("Main");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0.5f, 1};
    camera->fogColor = {1, 0.5f, 0, 1};
    camera->fogStart = 20, camera->fogEnd = 60;
    auto wall = [](const char* name, Vec3 position, Vec3 scale, Color colour) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->transform()->SetLocalScale(scale);
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->color = colour;
        return renderer;
    };
    wall("Pictured", {-1.2f, 0, 5}, {2, 2, 0.1f}, Color::White())->texture = "Quarters";
    wall("Dark", {1.2f, 0, 5}, {2, 2, 0.1f}, {0.3f, 0.3f, 0.3f, 1});
    wall("Far", {0, 30, 100}, {20, 20, 1}, Color::White());
    // Reaching from inside the fog to well past its end: drawn, though its middle is past it.
    wall("Long", {-16, 0, 75}, {1, 1, 90}, Color::Black())->emission = {0, 1, 0, 1};
    auto* lamp = GameObject::Create("Lamp");
    lamp->transform()->SetPosition({0.7f, 0, 4.5f});
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->intensity = 3;
    light->range = 1.5f;

    Image image = RenderOneFrame();
    engine.resources().Unmount(folder);
    std::filesystem::remove_all(folder);

    // The pictured wall spans about x 91..154, y 59..121.
    EXPECT_EQ(Hue(Pixel(image, 105, 106)), 'r') << "top-left";
    EXPECT_EQ(Hue(Pixel(image, 140, 106)), 'g') << "top-right";
    EXPECT_EQ(Hue(Pixel(image, 105, 74)), 'b') << "bottom-left";
    EXPECT_EQ(Hue(Pixel(image, 140, 74)), 'y') << "bottom-right";
    // The dark wall spans about x 166..229: bright where the lamp is close, dark past its range.
    EXPECT_GT(Red(image, 182, 90), Red(image, 219, 90) + 35);
    EXPECT_LT(Red(image, 219, 90), 110);
    // The sky runs from the fog's colour at the horizon to the background overhead, and the far
    // wall, all fog, is the colour of the sky just beside it.
    const std::uint8_t* horizon = Pixel(image, 20, kHeight / 2 - 10);
    EXPECT_NEAR(horizon[0], 255, 3);
    EXPECT_NEAR(horizon[1], 128, 3);
    EXPECT_NEAR(horizon[2], 0, 3);
    const std::uint8_t* overhead = Pixel(image, kWidth / 2, kHeight - 1);
    EXPECT_NEAR(overhead[0], 0, 3);
    EXPECT_NEAR(overhead[2], 128, 3);
    const std::uint8_t* far = Pixel(image, kWidth / 2, 137);
    const std::uint8_t* beside = Pixel(image, kWidth / 2 + 30, 137);
    for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(far[channel], beside[channel], 8) << channel;
    const std::uint8_t* nearEnd = Pixel(image, 80, kHeight / 2);
    EXPECT_GT(nearEnd[1], nearEnd[0] + 20) << "the long wall's near end, a little fogged";
}

// A sliced picture keeps its border at the picture's pixel size and stretches only its middle; a
// simple one stretches all of it.
TEST_F(GlRendererTest, ASlicedPictureKeepsItsCornersWhileItsMiddleStretches) {
    PixelCanvas();
    // 12 x 12: red 3 x 3 corners, green edges, a blue middle.
    Image picture = Blocks(12, 12, [](int x, int y) {
        bool edgeX = x < 3 || x >= 9, edgeY = y < 3 || y >= 9;
        return edgeX && edgeY ? 0xFF0000u : edgeX || edgeY ? 0x00FF00u : 0x0000FFu;
    });
    auto sprite = Sprite::FromImage(picture);
    sprite->border = {3, 3, 3, 3};
    auto* sliced = Panel("Sliced", {10, 10}, {90, 60})->GetComponent<ui::Image>();
    sliced->SetSprite(sprite);
    sliced->type = ui::ImageType::Sliced;
    auto* simple = Panel("Simple", {150, 10}, {90, 60})->GetComponent<ui::Image>();
    simple->SetSprite(sprite);

    Image image = RenderOneFrame();
    struct Case {
        int x, y;  // from the panel's lower-left corner
        char sliced, simple;
    };
    const Case cases[] = {
        {1, 1, 'r', 'r'},   {88, 58, 'r', 'r'},  // the corners
        {10, 10, 'b', 'r'},                       // just past a sliced corner, still in a stretched one
        {1, 30, 'g', 'g'},  {45, 1, 'g', 'g'},   // the edges
        {6, 30, 'b', 'g'},                        // the sliced edge is 3 pixels wide, the simple one 22
        {45, 30, 'b', 'b'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(Hue(Pixel(image, 10 + c.x, 10 + c.y)), c.sliced) << "sliced";
        EXPECT_EQ(Hue(Pixel(image, 150 + c.x, 10 + c.y)), c.simple) << "simple";
    }
}

// Texts from the game's subset, from the system font behind it (a rare character a host text may
// bring) and characters no font has (a box) all leave ink; bold thickens the strokes yet a bold
// text faded to half is no brighter than a regular one.
TEST_F(GlRendererTest, TextsInkFromEitherFontAndBoldFadesLikeRegular) {
    if (engine.Service<RenderService>().font().faceCount() < 2) GTEST_SKIP() << "no subset and system font pair here";
    PixelCanvas();
    struct Case {
        const char* text;
        bool bold;
        float alpha;
    };
    const Case cases[] = {
        {"I", false, 0.5f},
        {"I", true, 0.5f},
        {"\xE4\xB8\xAD", false, 1},          // 中, in the subset
        {"\xE9\xBE\x98", false, 1},          // 龘, only in the system font
        {"\xF0\xA0\x80\x8B", false, 1},     // U+2000B, beyond the basic plane
        {"\xEE\x80\x80", false, 1},          // private use: the box
    };
    struct Ink {
        int maxRed = 0, columns = 0;
    };
    std::vector<Ink> inks;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* label = Box("Label" + std::to_string(i), {10 + 50.0f * static_cast<float>(i), 60}, {48, 60})->AddComponent<Text>();
        label->text = cases[i].text;
        label->fontSize = 44;
        label->bold = cases[i].bold;
        label->alignment = TextAnchor::MiddleCenter;
        label->color = {1, 1, 1, cases[i].alpha};
    }
    Image image = RenderOneFrame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        Ink ink;
        const int x0 = 10 + 50 * static_cast<int>(i);
        for (int x = x0; x < x0 + 48; ++x) {
            bool inked = false;
            for (int y = 60; y < 120; ++y) {
                ink.maxRed = std::max(ink.maxRed, Red(image, x, y));
                inked = inked || Red(image, x, y) > 70;
            }
            ink.columns += inked;
        }
        SCOPED_TRACE(cases[i].text);
        EXPECT_GT(ink.columns, 2) << "no ink";
        inks.push_back(ink);
    }
    EXPECT_GE(inks[1].columns, inks[0].columns + 2) << "bold strokes are wider";
    EXPECT_NEAR(inks[1].maxRed, inks[0].maxRed, 8) << "a half-faded bold text is as bright as a regular one";
    EXPECT_LT(inks[1].maxRed, 150);
}

// A reference for the UI's pixels: `colour` at `alpha` over the background, as 8-bit channels.
std::array<int, 3> Over(const std::uint8_t* background, Color colour, float alpha) {
    auto channel = [&](float c, int under) {
        return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255 * alpha + under * (1 - alpha)));
    };
    return {channel(colour.r, background[0]), channel(colour.g, background[1]), channel(colour.b, background[2])};
}

// Pixels of `area` (lower-left origin) that differ from `expected` by more than `tolerance` in a
// channel, described.
std::vector<std::string> Mismatches(const Image& image, int x0, int y0, int x1, int y1, int tolerance,
                                    const std::function<std::array<int, 3>(int x, int y)>& expected) {
    std::vector<std::string> found;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
            auto want = expected(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - want[c]) > tolerance) {
                    found.push_back(std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p[0]) + " " +
                                    std::to_string(p[1]) + " " + std::to_string(p[2]) + " for " + std::to_string(want[0]) +
                                    " " + std::to_string(want[1]) + " " + std::to_string(want[2]));
                    break;
                }
        }
    return found;
}

// A rounded panel, opaque or see-through, at a position between pixels: every pixel in and
// around it is its rounded shape's coverage of its colour, lit from the top, over what is behind.
TEST_F(GlRendererTest, ARoundedPanelIsItsShapeToTheLastPixel) {
    PixelCanvas();
    struct Case {
        Vec2 min, size;
        float alpha;
    };
    const Case cases[] = {{{10.3f, 20.6f}, {140, 90}, 1}, {{170.7f, 15.2f}, {120, 36}, 0.6f}, {{170.2f, 70.4f}, {40, 100}, 0.8f}};
    const Color colour{0.9f, 0.35f, 0.2f, 1};
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* image = Panel("Card" + std::to_string(i), cases[i].min, cases[i].size)->GetComponent<ui::Image>();
        image->type = ui::ImageType::Sliced;
        image->color = {colour.r, colour.g, colour.b, cases[i].alpha};
    }
    Image image = RenderOneFrame();
    const std::uint8_t* background = Pixel(image, kWidth - 1, kHeight - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "panel at " << c.min.x << ", " << c.min.y);
        const float w = c.size.x, h = c.size.y, radius = std::min(18.0f, std::min(w, h) / 2);
        auto expected = [&](int x, int y) {
            Vec2 p{x + 0.5f - c.min.x, y + 0.5f - c.min.y};
            if (p.x < 0 || p.y < 0 || p.x > w || p.y > h) return Over(background, colour, 0);
            float qx = std::fabs(p.x - w / 2) - (w / 2 - radius), qy = std::fabs(p.y - h / 2) - (h / 2 - radius);
            float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
            float light = 0.93f + 0.12f * std::clamp(p.y / h, 0.0f, 1.0f);
            return Over(background, {colour.r * light, colour.g * light, colour.b * light, 1}, c.alpha * std::clamp(0.5f - d, 0.0f, 1.0f));
        };
        int x0 = static_cast<int>(c.min.x) - 2, y0 = static_cast<int>(c.min.y) - 2;
        auto wrong = Mismatches(image, x0, y0, x0 + static_cast<int>(w) + 5, y0 + static_cast<int>(h) + 5, 2, expected);
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels, the first " << wrong.front();
    }
}

// A picture whose rows are each one colour, stretched (the first thing drawn, over nothing but
// the background), cut by a raw image's rectangle or faded: each pixel is what filtering the
// picture's rows gives there, over what is behind.
TEST_F(GlRendererTest, AGradientPictureShowsTheRowsItBlends) {
    PixelCanvas();
    // Top row first; two see-through rows, and no three rows in a straight line.
    const std::uint32_t rows[6] = {0xFF0000FF, 0xFF8000C8, 0x00FF00FF, 0x0000FF64, 0x282828FF, 0xF0F0F0FF};
    Image picture;
    picture.width = 3, picture.height = 6;
    for (std::uint32_t row : rows)
        for (int x = 0; x < 3; ++x)
            for (int shift : {24, 16, 8, 0}) picture.rgba.push_back(static_cast<std::uint8_t>(row >> shift));
    auto sprite = Sprite::FromImage(picture);
    struct Case {
        float x;
        Rect uv;
        float alpha;
    };
    const Case cases[] = {{10, {0, 0, 1, 1}, 1}, {110, {0, 0.3f, 1, 0.45f}, 1}, {210, {0, 0, 1, 1}, 0.5f}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* go = Box("Shade" + std::to_string(i), {cases[i].x, 10}, {60, 160});
        auto* raw = go->AddComponent<RawImage>();
        raw->texture.value = sprite;
        raw->uvRect = cases[i].uv;
        raw->color = {1, 1, 1, cases[i].alpha};
    }
    Image image = RenderOneFrame();
    const std::uint8_t* background = Pixel(image, kWidth - 1, kHeight - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "picture at " << c.x);
        auto expected = [&](int, int y) {
            // Where the sampler looks (0 the top row's edge), and the rows it blends there.
            float b = (y + 0.5f - 10) / 160, t = 1 - c.uv.y - c.uv.height * b;
            float row = std::clamp(t * 6 - 0.5f, 0.0f, 5.0f);
            int above = static_cast<int>(row), below = std::min(above + 1, 5);
            auto at = [&](int r, int shift) { return static_cast<float>(rows[r] >> shift & 0xFF) / 255; };
            auto mix = [&](int shift) { return at(above, shift) + (at(below, shift) - at(above, shift)) * (row - static_cast<float>(above)); };
            return Over(background, {mix(24), mix(16), mix(8), 1}, mix(0) * c.alpha);
        };
        int x = static_cast<int>(c.x) + 30;
        auto wrong = Mismatches(image, x, 11, x + 1, 169, 3, expected);
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels, the first " << wrong.front();
    }
}

// Elements drawn with different programs and blending, stacked: each stays over the ones it
// overlaps that came before it, however the draws are grouped.
TEST_F(GlRendererTest, LaterElementsStayOverTheEarlierOnesTheyOverlap) {
    PixelCanvas();
    auto fill = [&](const char* name, Vec2 min, Vec2 size, Color colour) {
        auto* image = Panel(name, min, size)->GetComponent<ui::Image>();
        image->color = colour;
        return image;
    };
    fill("Red", {10, 10}, {100, 100}, {1, 0, 0, 1});
    fill("RoundedBlue", {60, 10}, {100, 100}, {0, 0, 1, 1})->type = ui::ImageType::Sliced;
    fill("HalfGreen", {100, 40}, {100, 40}, {0, 1, 0, 0.5f});
    fill("FarRed", {220, 10}, {80, 100}, {1, 0, 0, 1});
    fill("White", {120, 50}, {20, 20}, {1, 1, 1, 1});
    Image image = RenderOneFrame();
    struct Probe {
        int x, y;
        const char* over;
        std::array<int, 3> colour;  // within 12
    };
    // The blue panel is lit 0.93 at its foot to 1.05 at its head.
    const Probe probes[] = {{30, 60, "red alone", {255, 0, 0}},
                            {80, 60, "blue over red", {0, 0, 252}},
                            {150, 45, "green over blue", {0, 128, 122}},
                            {130, 60, "white over all", {255, 255, 255}},
                            {260, 60, "the far red", {255, 0, 0}}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.over);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(Pixel(image, p.x, p.y)[c], p.colour[c], 12) << c;
    }
}

// What an opaque panel hides is not drawn at all, yet the frame is the one drawn with every
// element whole: the same scene with the panels a shade short of opaque (hiding nothing) looks the
// same to the pixel, round a rounded panel's corners, along a clipped panel's clip and across the
// picture, text and see-through panel cut around them.
TEST_F(GlRendererTest, WhatOpaquePanelsHideIsLeftOutUnseen) {
    PixelCanvas();
    auto* picture = Panel("Picture", {10.4f, 10.7f}, {200, 150})->GetComponent<ui::Image>();
    picture->SetSprite(Sprite::FromImage(Blocks(2, 2, [](int x, int y) { return y == 0 ? (x == 0 ? 0xFF0000u : 0x00FF00u) : (x == 0 ? 0x0000FFu : 0xFFFF00u); })));
    auto* label = Box("Label", {20, 60}, {280, 60})->AddComponent<Text>();
    label->text = "Siren IIII";
    label->fontSize = 50;
    auto* glass = Panel("Glass", {150, 20}, {150, 140})->GetComponent<ui::Image>();
    glass->type = ui::ImageType::Sliced;
    glass->color = {1, 1, 1, 0.4f};
    auto* card = Panel("Card", {60.6f, 40.2f}, {120, 90})->GetComponent<ui::Image>();
    card->type = ui::ImageType::Sliced;
    auto* window = Box("Window", {190, 30}, {60, 120});
    window->AddComponent<RectMask2D>();
    auto* clipped = Panel("Clipped", {0, 10.3f}, {110, 60}, window)->GetComponent<ui::Image>();
    auto frame = [&](float alpha) {
        card->color = {0.2f, 0.3f, 0.9f, alpha};
        clipped->color = {0.9f, 0.8f, 0.1f, alpha};
        return RenderOneFrame();
    };
    const Image hiding = frame(1), whole = frame(0.999f);
    const std::uint8_t* background = Pixel(whole, kWidth - 1, kHeight - 1);
    auto wrong = Mismatches(hiding, 0, 0, kWidth, kHeight, 2, [&](int x, int y) {
        const std::uint8_t* p = Pixel(whole, x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    });
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels, the first " << wrong.front();
    EXPECT_NE(Pixel(hiding, 200, 40)[0], background[0]) << "the clip lets the panel show";
}

// What is see-through still shows what is behind it: a picture's transparent middle, a faded
// opaque picture, a faded fill; what is not hides it exactly, and so does a backdrop over the
// whole screen, while a faded one lets the background through.
TEST_F(GlRendererTest, OnlyWhatIsOpaqueHidesWhatIsBehindIt) {
    PixelCanvas();
    Panel("Red", {0, 0}, {320, 120})->GetComponent<ui::Image>()->color = {1, 0, 0, 1};
    auto holed = Sprite::FromImage(Blocks(4, 4, [](int, int) { return 0x0000FFu; }));
    Image withHole = holed->pixels ? *holed->pixels : Image{};
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) withHole.rgba[(static_cast<size_t>(y) * 4 + x) * 4 + 3] = 0;
    auto* hole = Panel("Holed", {10, 10}, {80, 80})->GetComponent<ui::Image>();
    hole->SetSprite(Sprite::FromImage(withHole));
    auto* faded = Panel("FadedPicture", {110, 10}, {80, 80})->GetComponent<ui::Image>();
    faded->SetSprite(holed);
    faded->color = {1, 1, 1, 0.5f};
    Panel("FadedFill", {210, 10}, {40, 80})->GetComponent<ui::Image>()->color = {0, 1, 0, 0.5f};
    Panel("Fill", {260, 10}, {40, 80})->GetComponent<ui::Image>()->color = {0, 1, 0, 1};

    Image image = RenderOneFrame();
    struct Probe {
        int x, y;
        std::array<int, 3> colour;
    };
    const Probe probes[] = {{15, 15, {0, 0, 255}}, {50, 50, {255, 0, 0}}, {150, 50, {128, 0, 128}},
                            {230, 50, {128, 128, 0}}, {280, 50, {0, 255, 0}}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(Pixel(image, p.x, p.y)[c], p.colour[c], 2);
    }

    const Image cleared = RenderOneFrame();
    auto* backdrop = Panel("Backdrop", {-10, -10}, {340, 200})->GetComponent<ui::Image>();
    backdrop->transform()->SetSiblingIndex(0);
    for (float alpha : {1.0f, 0.5f}) {
        SCOPED_TRACE(alpha);
        backdrop->color = {0.2f, 0.4f, 0.6f, alpha};
        Image image = RenderOneFrame();
        auto want = Over(Pixel(cleared, 5, 170), {0.2f, 0.4f, 0.6f, 1}, alpha);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(Pixel(image, 5, 170)[c], want[c], 2);
        EXPECT_EQ(Pixel(image, 280, 50)[1], 255) << "the fill is still drawn over it";
    }
}

}  // namespace

// A lamp: a black surface that gives off green light reads as green however the sun falls,
// beside a red wall lit as usual.
TEST_F(GlRendererTest, AnEmissiveSurfaceShinesWhateverTheLight) {
    auto* cam = GameObject::Create("Main");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    camera->fogEnd = 0;  // a black sky all round
    auto part = [&](const char* name, float x, Color base, Color emission) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition({x, 0, 4});
        go->transform()->SetLocalScale({1, 1, 0.1f});
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->color = base;
        renderer->emission = emission;
    };
    part("Lamp", -0.8f, Color::Black(), {0, 1, 0, 1});
    part("Wall", 0.8f, {1, 0, 0, 1}, Color::Black());

    Image image = RenderOneFrame();
    EXPECT_EQ(Hue(Pixel(image, kWidth / 2 - 45, kHeight / 2)), 'g') << "the lamp glows";
    EXPECT_EQ(Hue(Pixel(image, kWidth / 2 + 45, kHeight / 2)), 'r') << "the wall is lit";
    EXPECT_LT(Pixel(image, kWidth / 2, kHeight / 2)[1], 20) << "nothing between them";
}

// The sun's shadow: the ground right under a floating box is darker than the ground beside it,
// and the edge between them fades over a few pixels instead of stepping.
TEST_F(GlRendererTest, TheSunCastsSoftShadows) {
    auto* cam = GameObject::Create("Main");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 6, -6});
    cam->transform()->LookAt({0, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->fogEnd = 0;
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->LookAt({0, -1, 0});  // straight down
    auto* ground = GameObject::Create("Ground");
    ground->transform()->SetLocalScale({40, 1, 40});
    ground->AddComponent<MeshRenderer>()->shape = "plane";
    auto* box = GameObject::Create("Box");
    box->transform()->SetPosition({0, 1.5f, 0});
    box->AddComponent<MeshRenderer>();

    const RenderFrame frame = engine.Service<RenderService>().Collect();
    const Mat4 viewProjection = frame.camera.projection * frame.camera.view;
    auto pixelOf = [&](Vec3 world) {
        Vec3 ndc = viewProjection.TransformPoint(world);
        return std::pair<int, int>{static_cast<int>((ndc.x + 1) * 0.5f * kWidth), static_cast<int>((ndc.y + 1) * 0.5f * kHeight)};
    };
    Image image = RenderOneFrame();
    auto brightness = [&](Vec3 world) {
        auto [x, y] = pixelOf(world);
        const std::uint8_t* p = Pixel(image, x, y);
        return p[0] + p[1] + p[2];
    };
    const int shaded = brightness({0, 0, -0.2f}), lit = brightness({0, 0, -2.5f});
    EXPECT_LT(shaded + 120, lit) << "the ground under the box is in its shadow";
    EXPECT_GT(shaded, 60) << "the sky still lights what the sun does not reach";

    // Across the shadow's side edge (x = 0.5) the ground goes from dark to lit through greys.
    int between = 0;
    for (float x = 0.2f; x <= 0.8f; x += 0.02f) {
        int b = brightness({x, 0, -0.2f});
        if (b > shaded + 20 && b < lit - 20) ++between;
    }
    EXPECT_GE(between, 2) << "a soft edge";

    sun->shadows = false;
    image = RenderOneFrame();
    EXPECT_NEAR(brightness({0, 0, -0.2f}), brightness({0, 0, -2.5f}), 12) << "a sun told not to casts none";
}

// Only the outward side of a face is drawn, also under a mirroring transform: a box flipped on
// one axis (the same shape, a box being symmetric) looks just like the plain one, and a camera
// inside a box sees out through its walls.
TEST_F(GlRendererTest, FacesAreDrawnFromOutsideOnlyWhateverTheTransformsHandedness) {
    auto* cam = GameObject::Create("Main");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 1, 1};
    camera->fogEnd = 0;
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->LookAt({0.3f, -1, 0.6f});
    auto* box = GameObject::Create("Box");
    box->transform()->SetPosition({0, 0, 4});
    box->transform()->SetLocalRotation(Quat::Euler({20, 35, 0}));
    box->AddComponent<MeshRenderer>()->color = {1, 0.2f, 0.1f, 1};

    const Image plain = RenderOneFrame();
    for (Vec3 mirror : {Vec3{-1, 1, 1}, Vec3{1, 1, -1}, Vec3{-1, -1, -1}}) {
        box->transform()->SetLocalScale(mirror);
        const Image mirrored = RenderOneFrame();
        int differing = 0;
        for (size_t i = 0; i < plain.rgba.size(); ++i) differing += std::abs(plain.rgba[i] - mirrored.rgba[i]) > 8;
        EXPECT_EQ(differing, 0) << mirror.x << " " << mirror.y << " " << mirror.z;
    }
    EXPECT_EQ(Hue(Pixel(plain, kWidth / 2, kHeight / 2)), 'r');

    auto* room = GameObject::Create("Room");
    room->transform()->SetLocalScale({20, 20, 20});
    auto* walls = room->AddComponent<MeshRenderer>();
    walls->color = {0, 1, 0, 1};
    walls->castShadows = false;  // the sun still reaches the box
    const Image inside = RenderOneFrame();
    EXPECT_EQ(Hue(Pixel(inside, 10, 10)), 'b') << "the walls around the camera face away from it";
    EXPECT_EQ(Hue(Pixel(inside, kWidth / 2, kHeight / 2)), 'r') << "what stands inside is still drawn";
}

// A lamp lights what its reach touches, judged by the whole of a surface and not its middle: a
// long wall whose centre is far beyond the lamp's range is still lit where its end passes it.
TEST_F(GlRendererTest, ALampLightsTheEndOfALongWallFarFromTheWallsMiddle) {
    auto* cam = GameObject::Create("Main");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    camera->fogEnd = 0;
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->intensity = 0;  // night
    auto* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({30, 0, 5});  // from x = -10 to 70
    wall->transform()->SetLocalScale({80, 4, 0.1f});
    wall->AddComponent<MeshRenderer>();
    auto* lamp = GameObject::Create("Lamp");
    lamp->transform()->SetPosition({0, 0, 4});
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->intensity = 3;
    light->range = 3;

    Image image = RenderOneFrame();
    EXPECT_GT(Red(image, kWidth / 2, kHeight / 2), 120) << "in front of the lamp";
    EXPECT_LT(Red(image, kWidth - 5, kHeight / 2), 40) << "past its reach";
}
