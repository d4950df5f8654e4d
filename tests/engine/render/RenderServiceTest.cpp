/*
 * Builds small scenes of canvas boxes, meshes, cameras and lights, advances the engine, and checks
 * the draw data the null renderer recorded, so nothing here looks at pixels. A test sets up its
 * objects first and then asks for the drawn frame, which runs one engine frame and hands back the
 * renderer's record of it. That record is shared between the calls in a test: a new call changes
 * what an earlier reference sees, so checks on the old contents must come first.
 */
#include <gtest/gtest.h>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/RectMask2D.h"
#include "engine/canvas/Text.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderService.h"
#include "tests/engine/canvas/CanvasFixture.h"

using namespace engine;

namespace {

class RenderServiceTest : public enginetest::CanvasTest {
protected:
    RenderService& render() { return engine.Service<RenderService>(); }
    // Asks for the service before advancing, so that it is there to draw the frame. Each call runs
    // one more frame and returns a reference into the renderer, not a copy. The cast holds only
    // while the test engine draws with NullRenderer.
    const RenderFrame& Drawn() {
        render();
        Frames(1);
        return static_cast<NullRenderer&>(render().renderer()).lastFrame;
    }
    GameObject* Thing(const std::string& name, const std::string& shape, Vec3 position) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshRenderer>()->shape = shape;
        return go;
    }
    // The range of 1 is shorter than the distance from these lamps to the camera in the tests
    // below, so finding them in the frame shows that they are not dropped for failing to reach it.
    GameObject* PointLight(Vec3 position) {
        auto* go = GameObject::Create("Lamp");
        go->transform()->SetPosition(position);
        auto* light = go->AddComponent<Light>();
        light->type = LightType::Point;
        light->range = 1;
        return go;
    }
};

TEST_F(RenderServiceTest, DrawsEachFrameThroughTheNullBackend) {
    render();
    Frames(3);
    EXPECT_EQ(static_cast<NullRenderer&>(render().renderer()).frameCount, 3);
}

// Parents come before their children, and siblings keep the order they were made in. Group alphas
// multiply down the tree: Card's colour 0.8 times its group's 0.5 gives 0.4, Label inherits only
// the group's 0.5, and Inner's own group makes that 0.25. An inactive object and one faded to 0
// are left out of the list altogether.
TEST_F(RenderServiceTest, UiIsDrawnInHierarchyOrderWithFadeGroupsMultipliedDown) {
    auto* back = Panel("Back", {0, 0}, {1920, 1080});
    auto* card = Panel("Card", {100, 100}, {400, 300});
    card->AddComponent<CanvasGroup>()->alpha = 0.5f;
    card->GetComponent<ui::Image>()->color = {1, 0, 0, 0.8f};
    auto* label = Box("Label", {10, 10}, {200, 50}, card);
    label->AddComponent<Text>()->text = "Go";
    auto* inner = Box("Inner", {0, 0}, {50, 50}, label);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->AddComponent<ui::Image>();
    Panel("Hidden", {0, 0}, {10, 10})->SetActive(false);
    Panel("Faded", {0, 0}, {10, 10})->AddComponent<CanvasGroup>()->alpha = 0;
    auto* top = Panel("Top", {0, 0}, {10, 10});
    (void)back, (void)top;

    const auto& ui = Drawn().ui;
    std::vector<std::string> order;
    for (auto& d : ui) order.push_back(d.object->name());
    EXPECT_EQ(order, (std::vector<std::string>{"Back", "Card", "Label", "Inner", "Top"}));
    ASSERT_EQ(ui.size(), 5u);
    EXPECT_NEAR(ui[1].color.a, 0.4f, 1e-5f);
    EXPECT_NEAR(ui[2].color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(ui[3].color.a, 0.25f, 1e-5f);
    EXPECT_EQ(ui[2].kind, UiDrawKind::Text);
    EXPECT_EQ(ui[2].text, "Go");
}

// The scale is 1280 / 1920 = 2/3. Label's near corner (300, 150) lands on (200, 100), its far
// corner (900, 240) on (600, 160), and font size 60 becomes 40 pixels. Corner 0 has the smallest x
// and y, and corner 2 is the opposite one.
TEST_F(RenderServiceTest, UiCornersAreScreenPixelsAndTextSizeFollowsTheCanvasScale) {
    screen().Set(1280, 720);  // two thirds of the reference layout
    auto* label = Box("Label", {300, 150}, {600, 90});
    auto* text = label->AddComponent<Text>();
    text->text = "Siren";
    text->fontSize = 60;
    auto* panel = Panel("Panel", {0, 0}, {300, 150});
    panel->GetComponent<ui::Image>()->type = ui::ImageType::Sliced;

    const auto& ui = Drawn().ui;
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_NEAR(ui[0].corners[0].x, 200, 1e-2f);
    EXPECT_NEAR(ui[0].corners[0].y, 100, 1e-2f);
    EXPECT_NEAR(ui[0].corners[2].x, 600, 1e-2f);
    EXPECT_NEAR(ui[0].corners[2].y, 160, 1e-2f);
    EXPECT_NEAR(ui[0].fontPixels, 40, 1e-2f);
    // A sliced image without a picture is a rounded panel, its corners never rounder than a pill.
    EXPECT_GT(ui[1].cornerRadius, 0);
    EXPECT_LE(ui[1].cornerRadius, ui[1].height() / 2);
}

TEST_F(RenderServiceTest, LaterCanvasesDrawOnTopAndMasksClipWhatIsBelowThem) {
    auto* overlay = GameObject::Create("Overlay", nullptr, true);
    // Sorting order decides between canvases: the fixture's canvas gets 1 below, so its panels are
    // listed before this one's.
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    auto* overlayPanel = GameObject::Create("OverlayPanel", overlay->transform(), true);
    overlayPanel->AddComponent<ui::Image>();
    canvas->GetComponent<Canvas>()->sortingOrder = 1;
    auto* view = Panel("View", {100, 100}, {200, 200});
    view->AddComponent<RectMask2D>();
    // Row reaches 50 above View and 150 below it. Its clip is View's own rectangle, while View,
    // which carries the mask, is not clipped by it.
    Panel("Row", {0, -50}, {200, 400}, view);

    const auto& ui = Drawn().ui;
    ASSERT_EQ(ui.size(), 3u);
    EXPECT_EQ(ui[0].object, view);
    EXPECT_FALSE(ui[0].clipped);
    EXPECT_TRUE(ui[1].clipped);
    EXPECT_EQ(ui[1].clip, (Rect{100, 100, 200, 200}));
    EXPECT_EQ(ui[2].object, overlayPanel);
}

TEST_F(RenderServiceTest, MeshesNeedACameraAndTheTaggedOneIsMain) {
    Thing("Car", "vehicle", {0, 0, 10});
    EXPECT_TRUE(Drawn().meshes.empty());
    EXPECT_FALSE(Drawn().hasCamera);

    auto* spare = GameObject::Create("Spare");
    spare->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
    auto* main = GameObject::Create("Main");
    main->SetTag("MainCamera");
    main->AddComponent<Camera>()->backgroundColor = {1, 0, 0, 1};
    // Facing along +z from height 2, the camera has the point (0, 2, 10) on its axis, 15 units
    // ahead. That point must come out at x and y of 0, with a depth strictly between the near and
    // far planes.
    main->transform()->SetPosition({0, 2, -5});
    const auto& frame = Drawn();
    ASSERT_TRUE(frame.hasCamera);
    EXPECT_EQ(frame.camera.clearColor, (Color{1, 0, 0, 1}));
    ASSERT_EQ(frame.meshes.size(), 1u);
    EXPECT_EQ(frame.meshes[0].shape, "vehicle");
    // The car straight ahead lands in the middle of the picture.
    Vec3 ndc = (frame.camera.projection * frame.camera.view).TransformPoint({0, 2, 10});
    EXPECT_NEAR(ndc.x, 0, 1e-4f);
    EXPECT_NEAR(ndc.y, 0, 1e-4f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);

    // With the tagged camera off, the untagged one takes over and its blue becomes the clear
    // colour.
    main->SetActive(false);
    EXPECT_EQ(Drawn().camera.clearColor, (Color{0, 0, 1, 1}));
}

TEST_F(RenderServiceTest, ModelMatrixComposesTheHierarchy) {
    GameObject::Create("Cam")->AddComponent<Camera>();
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = Thing("Child", "box", {});
    child->transform()->SetParent(parent->transform(), false);
    // Set after parenting, so it counts from the parent: (0, 0, 1) is doubled to (0, 0, 2), turned
    // to (2, 0, 0) and moved by 10, which gives x = 12.
    child->transform()->SetLocalPosition({0, 0, 1});
    const auto& frame = Drawn();
    ASSERT_EQ(frame.meshes.size(), 1u);
    Vec3 centre = frame.meshes[0].model.TransformPoint({0, 0, 0});
    Vec3 expected = child->transform()->position();
    EXPECT_NEAR(centre.x, expected.x, 1e-4f);
    EXPECT_NEAR(centre.z, expected.z, 1e-4f);
    EXPECT_NEAR(expected.x, 12, 1e-4f);  // turned right: local forward is world +x, doubled
}

TEST_F(RenderServiceTest, KeepsTheEightPointLightsNearestTheCameraAndOneSun) {
    GameObject::Create("Cam")->AddComponent<Camera>();
    // Made farthest first, from z = 100 down to 10, so keeping the first eight made would give the
    // wrong set. The frame must list 10 to 80, nearest first.
    for (int i = 10; i >= 1; --i) PointLight({0, 0, static_cast<float>(i * 10)});
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});  // straight down
    // The type is left at its default, which serves as the sun. Intensity is already multiplied
    // into the frame's colour, hence red 0.5.
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.5f;

    const auto& frame = Drawn();
    ASSERT_EQ(frame.pointLights.size(), static_cast<size_t>(kMaxPointLights));
    for (int i = 0; i < kMaxPointLights; ++i) EXPECT_NEAR(frame.pointLights[i].position.z, (i + 1) * 10, 1e-4f);
    EXPECT_NEAR(frame.sun.direction.y, -1, 1e-4f);
    EXPECT_NEAR(frame.sun.color.r, 0.5f, 1e-6f);
}

// The frame's lists are kept from one frame to the next: each frame still holds only what is
// there now, with this frame's texts, whatever the one before had.
TEST_F(RenderServiceTest, EachFrameListsOnlyWhatIsThereNow) {
    auto* camera = GameObject::Create("Cam");
    camera->AddComponent<Camera>()->backgroundColor = {0, 1, 0, 1};
    auto* car = Thing("Car", "box", {0, 0, 10});
    auto* lamp = PointLight({0, 0, 5});
    auto* first = Box("First", {0, 0}, {400, 50});
    first->AddComponent<Text>()->text = "a text far too long to sit inside a short string";
    auto* second = Box("Second", {0, 60}, {400, 50});
    auto* secondText = second->AddComponent<Text>();
    secondText->text = "short";
    {
        // The reference stays inside this block because the next drawn frame refills the same
        // lists.
        const auto& frame = Drawn();
        ASSERT_EQ(frame.ui.size(), 2u);
        EXPECT_EQ(frame.meshes.size(), 1u);
        EXPECT_EQ(frame.pointLights.size(), 1u);
    }

    // The list shrinks from two entries to one and Second moves up to the place First had, so a
    // text or object left over from the last frame would show.
    first->SetActive(false);
    secondText->text = "now the longer of the two texts, and the only one";
    car->SetActive(false);
    lamp->SetActive(false);
    camera->SetActive(false);
    const auto& frame = Drawn();
    ASSERT_EQ(frame.ui.size(), 1u);
    EXPECT_EQ(frame.ui[0].object, second);
    EXPECT_EQ(frame.ui[0].text, "now the longer of the two texts, and the only one");
    EXPECT_TRUE(frame.meshes.empty());
    EXPECT_TRUE(frame.pointLights.empty());
    EXPECT_FALSE(frame.hasCamera);
    // Without a camera the clear colour goes back to the default and does not stay at the green of
    // the last one.
    EXPECT_EQ(frame.camera.clearColor, CameraState{}.clearColor);
}

TEST_F(RenderServiceTest, UnknownShapesAreSkippedWithOneWarning) {
    LogCapture log;
    GameObject::Create("Cam")->AddComponent<Camera>();
    Thing("Pot", "teapot", {});
    Thing("Box", "box", {});
    // Two frames are drawn with the teapot in the scene, yet one warning is expected: it must not
    // be repeated every frame.
    Drawn();
    EXPECT_EQ(Drawn().meshes.size(), 1u);
    EXPECT_EQ(log.Count("unknown shape 'teapot'"), 1);
}

}  // namespace
