// The game's main screens drawn by the real renderer, each checked by properties that hold
// however the layouts are tuned: the frame is not blank, every text shown puts ink inside its own
// rectangle (and every character has a glyph in the game's fonts), and the HUD's buttons show
// where their rectangles say. Each screen is reached by a scenario script from a fresh store;
// the frames are written to <build>/screenshots for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/GameProbe.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Font.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderService.h"
#include "game/runner/ScenarioReference.h"
#include "game/runner/ScenarioRunner.h"
#include "game/runner/ScenarioScript.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Image;
using engine::Rect;

constexpr int kWidth = 1280, kHeight = 720;

// Consent given before: the game goes straight on to the menu.
const char* const kReturning =
    "screen 1280 720\n"
    "pref \"Agree to the privacy policy\" text Agreed\n";

const char* const kToMenu =
    "start\n"
    "until panel MainPanel shown within 15\n"
    "run 1.5\n";

const char* const kToLevelSelect =
    "tap MainPanel.playOneBtn\n"
    "until panel LevelPanel shown within 5\n"
    "run 1\n";

// Level 1 with its mission message confirmed and the gas held: the vehicle is driving.
const char* const kToDriving =
    "tap LevelPanel.levelButtons[0]\n"
    "until scene GameScene within 20\n"
    "until panel GamePanel shown within 10\n"
    "until panel MsgPanel shown within 6\n"
    "run 0.5\n"
    "tap MsgPanel.okBtm\n"
    "press GamePanel.gasBtn\n"
    "run 1.5\n";

struct Rgb {
    int r, g, b;
};

Rgb At(const Image& image, int x, int yFromBottom) {
    const std::uint8_t* p = &image.rgba[(static_cast<size_t>(image.height - 1 - yFromBottom) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

bool Differs(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24; }

// Pixels inside `area` (screen pixels, origin lower-left, clipped to the frame) that differ
// between two renders of the same frame.
struct Change {
    int inside = 0;
    int area = 0;
};
Change Compare(const Image& with, const Image& without, Rect area) {
    Change change;
    int x0 = std::max(0, static_cast<int>(std::ceil(area.x))), y0 = std::max(0, static_cast<int>(std::ceil(area.y)));
    int x1 = std::min(with.width, static_cast<int>(area.x + area.width)), y1 = std::min(with.height, static_cast<int>(area.y + area.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ++change.area;
            if (Differs(At(with, x, y), At(without, x, y))) ++change.inside;
        }
    return change;
}

int ChangedOutside(const Image& with, const Image& without, Rect area, float margin) {
    int changed = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            bool near = x >= area.x - margin && x <= area.x + area.width + margin && y >= area.y - margin &&
                        y <= area.y + area.height + margin;
            if (!near && Differs(At(with, x, y), At(without, x, y))) ++changed;
        }
    return changed;
}

Rect Bounds(const engine::UiDraw& draw) {
    float x0 = draw.corners[0].x, x1 = x0, y0 = draw.corners[0].y, y1 = y0;
    for (const auto& c : draw.corners) x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool OnScreen(Rect r) { return r.x >= 0 && r.y >= 0 && r.x + r.width <= kWidth && r.y + r.height <= kHeight && r.width >= 4 && r.height >= 4; }

bool HasCjk(const std::u32string& text) {
    return std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; });
}

// An opaque image drawn after draw `i` covers the centre of its rectangle (a lock over a level
// number, say).
bool Covered(const engine::RenderFrame& frame, size_t i) {
    engine::Vec2 centre = Bounds(frame.ui[i]).Center();
    for (size_t j = i + 1; j < frame.ui.size(); ++j) {
        const engine::UiDraw& later = frame.ui[j];
        if (later.kind == engine::UiDrawKind::Image && later.color.a >= 0.95f && Bounds(later).Contains(centre)) return true;
    }
    return false;
}

class ScreenshotTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<testsupport::ScratchFolder> folder;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<game::ScenarioRunner> runner;
    std::ostringstream report;
    std::unique_ptr<engine::GlRenderTarget> target;

    void SetUp() override {
        engine::WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        try {
            window = engine::Window::Open(options);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no GL display: " << e.what();
        }
        Fresh();
    }

    // A new game on a new, empty preference store: each screen of a test that shows several is
    // reached from a fresh install, as a player would.
    void Fresh() {
        Close();
        folder = std::make_unique<testsupport::ScratchFolder>("siren-shot");
        report.str("");
        engine = std::make_unique<engine::Engine>();
        testsupport::UseStoreIn(*engine, *folder);
        game::ScenarioOptions runnerOptions;
        runnerOptions.probes = app::GameProbes();
        runner = std::make_unique<game::ScenarioRunner>(*engine, report, std::move(runnerOptions));
    }

    void Close() {
        if (!engine) return;
        // The GL objects go while their context is still there.
        engine->Service<engine::RenderService>().SetRenderer(nullptr);
        target.reset();
        runner.reset();
        engine.reset();
        folder.reset();
    }

    void TearDown() override {
        if (window) Close();
    }

    // Plays the script; every check in it must hold.
    void Play(const std::string& script) {
        // Played at headless speed: the GL renderer comes back with the next shot.
        if (target) {
            render().SetRenderer(nullptr);
            target.reset();
        }
        auto result = runner->Run(game::ScenarioScript::Parse(script));
        ASSERT_EQ(result.failed, 0) << report.str();
        ASSERT_EQ(engine->Service<engine::Screen>().width(), kWidth);
    }

    engine::RenderService& render() { return engine->Service<engine::RenderService>(); }

    // The game as it stands, drawn once.
    Image Render() {
        if (!target) {
            render().SetRenderer(std::make_unique<engine::GlRenderer>(render().font()));
            target = std::make_unique<engine::GlRenderTarget>(kWidth, kHeight);
        }
        target->Bind();
        render().RenderNow();
        Image image = target->Read();
        target->Unbind();
        return image;
    }

    Image Shot(const std::string& name) {
        Image image = Render();
        fs::create_directories(SIREN_SCREENSHOT_DIR);
        EXPECT_TRUE(engine::WritePng(image, fs::path(SIREN_SCREENSHOT_DIR) / (name + ".png")));
        return image;
    }

    static void ExpectNotBlank(const Image& image) {
        std::set<int> colours;
        double sum = 0, squares = 0;
        int n = 0;
        for (int y = 0; y < image.height; y += 4)
            for (int x = 0; x < image.width; x += 4) {
                Rgb c = At(image, x, y);
                colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
                double luma = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
                sum += luma, squares += luma * luma, ++n;
            }
        double mean = sum / n, spread = std::sqrt(std::max(0.0, squares / n - mean * mean));
        EXPECT_GE(colours.size(), 24u) << "the frame has hardly any colours";
        EXPECT_GT(spread, 12.0) << "the frame is nearly one flat tone";
    }

    // Every text on screen that nothing opaque covers leaves ink inside its own rectangle: drawn
    // once as it is and once with that text transparent, the two frames differ there. Also every
    // character of it has a glyph. Returns the texts checked.
    std::vector<std::u32string> ExpectTextsInked(const Image& frame) {
        std::vector<std::u32string> checked;
        engine::RenderFrame collected = render().Collect();
        for (size_t i = 0; i < collected.ui.size(); ++i) {
            const engine::UiDraw& draw = collected.ui[i];
            if (draw.kind != engine::UiDrawKind::Text || draw.color.a < 0.5f) continue;
            std::u32string text = engine::DecodeUtf8(draw.text);
            if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c == U' ' || c == U'\n'; })) continue;
            Rect area = Bounds(draw);
            if (!OnScreen(area) || draw.fontPixels < 8 || Covered(collected, i)) continue;
            auto* label = draw.object->GetComponent<engine::Text>();
            if (!label) continue;
            for (char32_t c : text) {
                if (c > U' ') EXPECT_GE(render().font().FaceFor(c), 0) << "no glyph for U+" << std::hex << int(c) << " in \"" << draw.text << "\"";
            }
            engine::Color colour = label->color;
            label->color.a = 0;
            Image without = Render();
            label->color = colour;
            Change change = Compare(frame, without, area);
            EXPECT_GT(change.inside, 0) << "no ink for \"" << draw.text << "\" at " << draw.object->Path();
            checked.push_back(text);
        }
        return checked;
    }
};

// Level N from the menu, its mission message confirmed and the gas held: the vehicle is driving.
std::string ToLevel(int n, const std::string& language = "english") {
    return std::string(kReturning) + "language " + language + "\npref TestLevels int 10\n" + kToMenu +
           "tap MainPanel.playOneBtn\nuntil panel LevelPanel shown within 5\n"
           "call LevelPanel.GetClickLevelID " + std::to_string(n) + "\n"
           "until scene GameScene within 20\nuntil panel MsgPanel shown within 8\nrun 0.5\n"
           "tap MsgPanel.okBtm\n";
}

// The frame boiled down to a small grid of average colours, to tell scenes apart.
std::vector<float> Thumbnail(const Image& image) {
    constexpr int kCells = 24;
    std::vector<float> out;
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx) {
            double sum[3] = {};
            int n = 0;
            for (int y = cy * image.height / kCells; y < (cy + 1) * image.height / kCells; y += 2)
                for (int x = cx * image.width / kCells; x < (cx + 1) * image.width / kCells; x += 2) {
                    Rgb c = At(image, x, y);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, ++n;
                }
            for (double v : sum) out.push_back(static_cast<float>(v / std::max(n, 1)));
        }
    return out;
}

float MeanDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::fabs(a[i] - b[i]);
    return static_cast<float>(sum / a.size());
}

// The player's vehicle: the one active vehicle of the level scene.
engine::GameObject* PlayerVehicle() {
    for (auto* controller : engine::FindObjectsOfType<engine::VehicleController>()) return controller->gameObject();
    return nullptr;
}

bool Below(const engine::GameObject* object, const engine::GameObject* root) {
    for (const engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

// Where the camera should see the vehicle: its drawn parts' bounds, projected like the renderer
// projects them (screen pixels, origin lower-left).
Rect ProjectedBounds(const engine::RenderFrame& frame, const engine::GameObject* vehicle) {
    engine::Mat4 viewProjection = frame.camera.projection * frame.camera.view;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& draw : frame.meshes) {
        if (!draw.mesh || !Below(draw.object, vehicle)) continue;
        for (int i = 0; i < 8; ++i) {
            engine::Vec3 corner{i & 1 ? draw.mesh->boundsMax.x : draw.mesh->boundsMin.x, i & 2 ? draw.mesh->boundsMax.y : draw.mesh->boundsMin.y,
                                i & 4 ? draw.mesh->boundsMax.z : draw.mesh->boundsMin.z};
            engine::Vec3 ndc = viewProjection.TransformPoint(draw.model.TransformPoint(corner));
            float x = (ndc.x + 1) * 0.5f * frame.width, y = (ndc.y + 1) * 0.5f * frame.height;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST_F(ScreenshotTest, ConsentDialogOnAFreshInstall) {
    Play("screen 1280 720\nstart\nuntil active KPP.ppView true within 5\nrun 1\n");
    if (HasFatalFailure()) return;
    Image frame = Shot("consent");
    ExpectNotBlank(frame);
    auto texts = ExpectTextsInked(frame);
    EXPECT_GE(texts.size(), 3u) << "the dialog shows a title, its text and its buttons";
}

// The same menu in both languages: the Chinese one shows Chinese characters, drawn.
class MainMenuScreenshot : public ScreenshotTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainMenuScreenshot, ShowsItsTextsInTheSystemLanguage) {
    const std::string language = GetParam();
    Play(std::string(kReturning) + "language " + language + "\n" + kToMenu);
    if (HasFatalFailure()) return;
    Image frame = Shot("menu_" + language);
    ExpectNotBlank(frame);
    auto texts = ExpectTextsInked(frame);
    EXPECT_GE(texts.size(), 4u);
    EXPECT_EQ(std::any_of(texts.begin(), texts.end(), HasCjk), language == "chinese");
}

INSTANTIATE_TEST_SUITE_P(Languages, MainMenuScreenshot, ::testing::Values("english", "chinese"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ScreenshotTest, LevelSelect) {
    Play(std::string(kReturning) + kToMenu + kToLevelSelect);
    if (HasFatalFailure()) return;
    Image frame = Shot("level_select");
    ExpectNotBlank(frame);
    EXPECT_GE(ExpectTextsInked(frame).size(), 3u);
}

// Each HUD button, hidden, changes the frame inside its own rectangle and nowhere else.
TEST_F(ScreenshotTest, LevelDrivingWithTheHud) {
    Play(std::string(kReturning) + kToMenu + kToLevelSelect + kToDriving);
    if (HasFatalFailure()) return;
    Image frame = Shot("level_driving");
    ExpectNotBlank(frame);
    engine::RenderFrame collected = render().Collect();
    EXPECT_TRUE(collected.hasCamera);
    EXPECT_FALSE(collected.meshes.empty()) << "the level draws no 3D scene";

    for (const char* control : {"leftBtn", "rightBtn", "gasBtn", "brakeBtn", "pauseBtn"}) {
        SCOPED_TRACE(control);
        engine::GameObject* button = game::ResolveGameObject(*engine, std::string("GamePanel.") + control);
        ASSERT_NE(button, nullptr);
        auto draw = std::find_if(collected.ui.begin(), collected.ui.end(), [&](auto& d) { return d.object == button; });
        ASSERT_NE(draw, collected.ui.end()) << "the button draws nothing";
        Rect area = Bounds(*draw);
        ASSERT_TRUE(OnScreen(area));
        // Taken afresh: a button shown again has let go of its press, and looks it.
        Image with = Render();
        button->SetActive(false);
        Image without = Render();
        button->SetActive(true);
        Change change = Compare(with, without, area);
        // Rounded corners and see-through fills leave some pixels alike; most must change.
        EXPECT_GT(change.inside, change.area / 2) << "the button does not fill its rectangle";
        EXPECT_EQ(ChangedOutside(with, without, area, 2), 0) << "the button draws outside its rectangle";
    }
}

class LevelScreens : public ScreenshotTest {
protected:
    // The player's own vehicle is drawn where the camera should see it: hiding its parts changes
    // the frame inside its projected bounds, a good share of them, and hardly anywhere else.
    void ExpectVehicleWhereTheCameraLooks(const Image& frame) {
        engine::GameObject* vehicle = PlayerVehicle();
        ASSERT_NE(vehicle, nullptr);
        engine::RenderFrame collected = render().Collect();
        Rect area = ProjectedBounds(collected, vehicle);
        ASSERT_GT(area.width, 40) << "the vehicle is too small or not drawn";
        // The follow camera keeps it in the middle of the picture, in its lower half.
        EXPECT_GT(area.Center().x, kWidth * 0.3f);
        EXPECT_LT(area.Center().x, kWidth * 0.7f);
        EXPECT_LT(area.Center().y, kHeight * 0.6f);
        std::vector<engine::GameObject*> parts;
        for (auto& node : vehicle->GetComponent<engine::ModelRenderer>()->nodes())
            if (auto* t = node.transform.Get(); t && t->gameObject()->activeSelf()) parts.push_back(t->gameObject());
        // Its shadow on the road lies outside its bounds by right: both frames go without.
        std::vector<engine::Light*> suns;
        for (auto* light : engine::FindObjectsOfType<engine::Light>())
            if (light->type == engine::LightType::Directional && light->shadows) suns.push_back(light);
        for (auto* sun : suns) sun->shadows = false;
        const Image shown = suns.empty() ? frame : Render();
        for (auto* part : parts) part->SetActive(false);
        Image without = Render();
        for (auto* part : parts) part->SetActive(true);
        for (auto* sun : suns) sun->shadows = true;
        Change change = Compare(shown, without, area);
        EXPECT_GT(change.inside, change.area / 4) << "the vehicle hardly shows inside its bounds";
        // A margin for anti-aliased edges; the guide arrow floats clear of it.
        EXPECT_LT(ChangedOutside(shown, without, area, 6), change.inside / 50) << "the vehicle shows outside its bounds";
    }
};

// Every level while driving: a full frame of its own scenery with the vehicle in view, and no
// two levels look alike.
TEST_F(LevelScreens, EachOfTheTenLevelsWhileDriving) {
    std::vector<std::vector<float>> thumbnails;
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Fresh();
        Play(ToLevel(n) + "press GamePanel.gasBtn\nrun 2.5\n");
        if (HasFatalFailure()) return;
        Image frame = Shot("level" + std::to_string(n));
        ExpectNotBlank(frame);
        EXPECT_GE(ExpectTextsInked(frame).size(), 3u);
        ExpectVehicleWhereTheCameraLooks(frame);
        thumbnails.push_back(Thumbnail(frame));
    }
    for (size_t a = 0; a < thumbnails.size(); ++a)
        for (size_t b = a + 1; b < thumbnails.size(); ++b)
            EXPECT_GT(MeanDifference(thumbnails[a], thumbnails[b]), 10.0f) << "levels " << a + 1 << " and " << b + 1 << " look alike";
}

// The built-in driver reaches the rescue site (the crashed car, the injured), then the hospital.
TEST_F(LevelScreens, TheRescueSiteAndTheHospital) {
    Play(ToLevel(1) + "autopilot on\nuntil field collisionscript.cont 1 within 60\n");
    if (HasFatalFailure()) return;
    Image site = Shot("rescue_site");
    ExpectNotBlank(site);
    ExpectVehicleWhereTheCameraLooks(site);
    Play("until field collisionscript.cont 3 within 90\n");
    if (HasFatalFailure()) return;
    Image hospital = Shot("hospital");
    ExpectNotBlank(hospital);
    ExpectVehicleWhereTheCameraLooks(hospital);
    EXPECT_GT(MeanDifference(Thumbnail(site), Thumbnail(hospital)), 6.0f);
}

// A renderer that has drawn every frame of a drive (its meshes, programs and sun's map kept from
// frame to frame) shows each frame as one that has seen nothing before: a shadow left behind or
// a map drawn with the last frame's view would show as a difference.
TEST_F(LevelScreens, ARendererKeptFromFrameToFrameDrawsAsAFreshOne) {
    Play(ToLevel(1) + "autopilot on\nrun 1\n");
    if (HasFatalFailure()) return;
    auto shots = std::make_unique<engine::GlRenderTarget>(kWidth, kHeight);
    auto draw = [&](engine::GlRenderer& renderer, const engine::RenderFrame& frame) {
        shots->Bind();
        renderer.Draw(frame);
        Image image = shots->Read();
        shots->Unbind();
        return image;
    };
    {
        engine::GlRenderer kept(render().font());
        // Four seconds of driving.
        for (int n = 1; n <= 240; ++n) {
            auto result = runner->Run(game::ScenarioScript::Parse("frames 1\n"));
            ASSERT_EQ(result.failed, 0) << report.str();
            engine::RenderFrame frame = render().Collect();
            frame.ui.clear();  // the world alone: a fresh UI pass has no glyphs yet
            Image shown = draw(kept, frame);
            if (n % 30 != 0) continue;
            engine::GlRenderer fresh(render().font());
            Image expected = draw(fresh, frame);
            const int changed = Compare(shown, expected, Rect{0, 0, kWidth, kHeight}).inside;
            EXPECT_LT(changed, 100) << "frame " << n;
            if (changed >= 100) {
                fs::create_directories(SIREN_SCREENSHOT_DIR);
                engine::WritePng(shown, fs::path(SIREN_SCREENSHOT_DIR) / ("kept_" + std::to_string(n) + ".png"));
                engine::WritePng(expected, fs::path(SIREN_SCREENSHOT_DIR) / ("fresh_" + std::to_string(n) + ".png"));
            }
        }
    }
    shots.reset();
}

// The garage shows every vehicle by its picture rendered from its model, and its texts.
TEST_F(ScreenshotTest, Garage) {
    Play(std::string(kReturning) + kToMenu + "tap MainPanel.shopBtn\nuntil panel ShopPanel shown within 5\nrun 1\n");
    if (HasFatalFailure()) return;
    Image frame = Shot("garage");
    ExpectNotBlank(frame);
    EXPECT_GE(ExpectTextsInked(frame).size(), 3u);
    int pictures = 0;
    for (auto& draw : render().Collect().ui) {
        if (!draw.picture || !OnScreen(Bounds(draw))) continue;
        auto* image = draw.object->GetComponent<engine::ui::Image>();
        if (image && image->sprite.path.rfind("Pictures/Vehicles/Vehicle", 0) == 0) ++pictures;
    }
    EXPECT_GE(pictures, 3) << "the cards on screen show their vehicles";
}

// The contact sheet (scripts/gallery): every screen and every level in both languages, side by
// side, for people to judge the look as a whole. Not a check; run on request only.
TEST_F(ScreenshotTest, DISABLED_Gallery) {
    const std::string menu = std::string(kToMenu);
    auto panel = [&](const char* button, const char* type) {
        return menu + "tap MainPanel." + button + "\nuntil panel " + type + " shown within 5\nrun 1\n";
    };
    const std::string win = "visit collide2\nframes 2\nvisit collide1\nframes 2\nvisit collide1\nframes 2\nvisit collide2\n"
                            "until panel WinPanel shown within 3\nrun 1.2\n";
    struct Screen {
        std::string name, script;
        bool returning = true;
    };
    std::vector<Screen> screens = {
        {"consent", "start\nuntil active KPP.ppView true within 5\nrun 1\n", false},
        {"menu", menu},
        {"level select", menu + kToLevelSelect},
        {"garage", panel("shopBtn", "ShopPanel")},
        {"settings", panel("settingBtn", "SettingPanel")},
        {"sign-in", panel("signBtn", "SignPanel")},
        {"lucky wheel", panel("turnBtn", "TurnPanel")},
        {"free coins", panel("coinsBtn", "GetCoinsPanel")},
        {"stamina", panel("brawnBtn", "BrawnPanel")},
        {"gift pack", panel("packBtn", "PackPanel")},
        {"loading", menu + kToLevelSelect + "tap LevelPanel.levelButtons[0]\nuntil scene LoadScene within 5\nrun 1.5\n"},
        {"pause", "@1tap GamePanel.pauseBtn\nuntil panel PausePanel shown within 3\nrun 1\n"},
        {"win", "@1" + win},
        {"lost", "@1visit ground\nframes 2\nuntil panel LostPanel shown within 3\nrun 1.2\n"},
        {"rescue site", "@1autopilot on\nuntil field collisionscript.cont 1 within 60\n"},
        {"hospital", "@1autopilot on\nuntil field collisionscript.cont 3 within 90\n"},
    };
    for (int n = 1; n <= 10; ++n) screens.push_back({"level " + std::to_string(n), "@" + std::to_string(n) + "press GamePanel.gasBtn\nrun 2.5\n"});

    constexpr int kCellW = 320, kCellH = 180, kGap = 6, kColumns = 8;
    const int cells = static_cast<int>(screens.size()) * 2;
    const int rows = (cells + kColumns - 1) / kColumns;
    Image sheet;
    sheet.width = kColumns * (kCellW + kGap) + kGap;
    sheet.height = rows * (kCellH + kGap) + kGap;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 40);
    int cell = 0;
    for (const char* language : {"english", "chinese"})
        for (const Screen& screen : screens) {
            SCOPED_TRACE(screen.name + " in " + language);
            Fresh();
            std::string script = screen.script;
            std::string prefix = std::string(screen.returning ? kReturning : "screen 1280 720\n") + "language " + language + "\n";
            if (script[0] == '@') {
                size_t end = script.find_first_not_of("0123456789", 1);
                script = ToLevel(std::stoi(script.substr(1, end - 1)), language).substr(std::strlen(kReturning)) + script.substr(end);
            }
            Play(prefix + script);
            Image frame = Render();
            int ox = kGap + (cell % kColumns) * (kCellW + kGap), oy = kGap + (cell / kColumns) * (kCellH + kGap);
            for (int y = 0; y < kCellH; ++y)
                for (int x = 0; x < kCellW; ++x) {
                    // Box filter: each cell pixel is the mean of the frame pixels it covers.
                    int sum[3] = {}, n = 0;
                    for (int fy = y * frame.height / kCellH; fy < (y + 1) * frame.height / kCellH; ++fy)
                        for (int fx = x * frame.width / kCellW; fx < (x + 1) * frame.width / kCellW; ++fx) {
                            const std::uint8_t* p = &frame.rgba[(static_cast<size_t>(fy) * frame.width + fx) * 4];
                            sum[0] += p[0], sum[1] += p[1], sum[2] += p[2], ++n;
                        }
                    std::uint8_t* o = &sheet.rgba[(static_cast<size_t>(oy + y) * sheet.width + ox + x) * 4];
                    for (int k = 0; k < 3; ++k) o[k] = static_cast<std::uint8_t>(sum[k] / std::max(n, 1));
                    o[3] = 255;
                }
            std::printf("gallery: %2d %s (%s)\n", cell + 1, screen.name.c_str(), language);
            ++cell;
        }
    const char* out = std::getenv("SIREN_GALLERY");
    fs::path file = out ? fs::path(out) : fs::path(SIREN_SCREENSHOT_DIR) / "gallery.png";
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(engine::WritePng(sheet, file));
    std::printf("gallery: %s\n", file.string().c_str());
}

}  // namespace
