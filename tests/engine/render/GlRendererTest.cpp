#include <gtest/gtest.h>

#include <stdexcept>

#include <epoxy/gl.h>

#include "engine/canvas/Text.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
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
};

TEST_F(GlRendererTest, DrawsALitBoxAPanelWithRoundedCornersAndText) {
    auto* cam = GameObject::Create("Main");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -4});
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0.1f, 0.2f, 0.6f, 1};
    camera->fogEnd = 0;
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

}  // namespace
