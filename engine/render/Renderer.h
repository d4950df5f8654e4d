#pragma once
// What a renderer draws in one frame, gathered from the scene by RenderService, and the small
// interface every backend implements: GlRenderer on a window, NullRenderer headless.
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/Image.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/render/Matrix.h"
#include "engine/render/Mesh.h"

namespace engine {

class GameObject;

struct CameraState {
    Vec3 position;
    Mat4 view, projection;
    Color clearColor{0.1f, 0.1f, 0.12f, 1};
    Color fogColor;
    float fogStart = 0, fogEnd = 0;  // no fog unless fogEnd > fogStart
};

struct SunState {
    Vec3 direction{0.35f, -0.8f, 0.45f};  // the way the light travels, unit length
    Color color = Color::White();           // colour x intensity
    bool shadows = true;
};

struct PointLightState {
    Vec3 position;
    Color color;  // colour x intensity
    float range = 10;
};

inline constexpr int kMaxPointLights = 8;

// `object` identifies the source for tests and diagnostics; it is not to be kept past the frame.
struct MeshDraw {
    const GameObject* object = nullptr;
    std::string shape;  // "model" for a loaded model's mesh
    const Mesh* mesh = nullptr;  // outlives the frame: the MeshLibrary's, or a loaded model's
    Mat4 model;
    Material material;
    bool castsShadow = true;
};

enum class UiDrawKind { Image, Text };

struct UiDraw {
    UiDrawKind kind = UiDrawKind::Image;
    const GameObject* object = nullptr;
    // Screen pixels, origin lower-left: lower-left, upper-left, upper-right, lower-right.
    Vec2 corners[4];
    Color color;  // graphic colour x tint x fade groups
    bool clipped = false;
    Rect clip;  // screen pixels, when clipped
    float scale = 1;  // screen pixels per canvas unit

    // Images
    std::shared_ptr<const Image> picture;
    Rect uvRect{0, 0, 1, 1};
    ui::ImageType imageType = ui::ImageType::Simple;
    SpriteBorder border;  // picture pixels
    ui::FillMethod fillMethod = ui::FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    // A sliced image without a picture is drawn as a rounded panel of this corner radius.
    float cornerRadius = 0;

    // Texts
    std::string text;
    float fontPixels = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    float lineSpacing = 1;
    bool wrap = true;

    float width() const { return Vec2{corners[3].x - corners[0].x, corners[3].y - corners[0].y}.Length(); }
    float height() const { return Vec2{corners[1].x - corners[0].x, corners[1].y - corners[0].y}.Length(); }
};

struct RenderFrame {
    int width = 0, height = 0;  // pixels
    bool hasCamera = false;
    CameraState camera;
    SunState sun;
    std::vector<PointLightState> pointLights;  // at most kMaxPointLights, nearest the camera
    std::vector<MeshDraw> meshes;
    std::vector<UiDraw> ui;  // in draw order
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Draw(const RenderFrame& frame) = 0;
};

}  // namespace engine
