/*
 * Gathers what a frame shows into a RenderFrame and hands it to the current Renderer. The engine's
 * Render system calls RenderNow, which fills the kept frame_ through Collect: camera, lights,
 * meshes, models and particles, then the canvases, which CollectUi walks from each root down. The
 * order matters, since the light sort and world-space canvases read the camera, and ScreenCorners
 * uses the viewProjection_ computed from it. frame_ is reused so that its lists keep their memory;
 * uiCount_ tells how many slots of frame.ui are filled.
 */
#include "engine/render/RenderService.h"

#include <algorithm>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RawImage.h"
#include "engine/canvas/RectMask2D.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/NullRenderer.h"

namespace engine {
namespace {

// Composed through the hierarchy rather than from the lossy world scale, so a stretched child
// of a rotated parent keeps its exact shape.
Mat4 ModelMatrix(const Transform* t) {
    Mat4 local = Mat4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    return t->parent() ? ModelMatrix(t->parent()) * local : local;
}

// Alpha is left alone: intensity changes how bright a light is, not its opacity.
Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The upright box around four corners; for a rotated rectangle it is larger than the rectangle
// itself.
Rect Bounds(const Vec2 corners[4]) {
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
        y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Rounded panels: a radius that reads as a soft card at the reference layout, never more than
// half the shorter side (a pill).
constexpr float kPanelCornerRadius = 18;

}  // namespace

// Starting with a NullRenderer means renderer_ is never null, so RenderNow needs no test.
RenderService::RenderService(Engine& engine) : engine_(engine), renderer_(std::make_unique<NullRenderer>()) {
    system_ = engine_.AddSystem(FrameSystem::Render, [this] { RenderNow(); });
}

// The registered callback holds `this`, so it must be removed before the service goes; the engine
// therefore has to outlive it.
RenderService::~RenderService() { engine_.RemoveSystem(system_); }

void RenderService::SetRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void RenderService::RenderNow() {
    Collect(frame_);
    renderer_->Draw(frame_);
}

RenderFrame RenderService::Collect() {
    RenderFrame frame;
    Collect(frame);
    return frame;
}

// Resets everything a previous frame left except frame.ui, whose slots are reused one by one and
// cut to length at the end.
void RenderService::Collect(RenderFrame& frame) {
    auto& screen = engine_.Service<Screen>();
    frame.width = screen.width();
    frame.height = screen.height();
    frame.hasCamera = false;
    frame.camera = CameraState{};
    frame.sun = SunState{};
    frame.pointLights.clear();
    frame.meshes.clear();
    uiCount_ = 0;

    if (Camera* camera = Camera::Main()) {
        Transform* t = camera->transform();
        frame.hasCamera = true;
        auto& c = frame.camera;
        c.position = t->position();
        c.view = Mat4::View(c.position, t->rotation());
        // A height of 0 is taken as 1 to avoid dividing by zero.
        float aspect = static_cast<float>(frame.width) / static_cast<float>(std::max(frame.height, 1));
        c.projection = Mat4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane);
        c.clearColor = camera->backgroundColor;
        c.fogColor = camera->fogColor;
        c.fogStart = camera->fogStart;
        c.fogEnd = camera->fogEnd;
    }
    viewProjection_ = frame.camera.projection * frame.camera.view;

    bool haveSun = false;
    ForEachObjectOfType<Light>([&](Light* light) {
        if (light->type == LightType::Directional) {
            // The first directional light found is the sun; further ones are ignored, not added
            // up.
            if (haveSun) return;
            haveSun = true;
            frame.sun.direction = light->transform()->forward().Normalized();
            frame.sun.color = Scaled(light->color, light->intensity);
            frame.sun.shadows = light->shadows;
        } else if (light->intensity > 0 && light->range > 0) {
            frame.pointLights.push_back({light->transform()->position(), Scaled(light->color, light->intensity), light->range});
        }
    });
    // The lights that matter most are the ones closest to what the player looks at. A level has a
    // handful: an insertion sort keeps their order stable without the buffer stable_sort takes.
    Vec3 eye = frame.camera.position;
    // Compares the distance to the edge of each light's reach, not to its centre. A light 30 away
    // with range 25 scores 5 and comes before one 10 away with range 2, which scores 8.
    auto nearer = [eye](const PointLightState& a, const PointLightState& b) {
        return Vec3::Distance(a.position, eye) - a.range < Vec3::Distance(b.position, eye) - b.range;
    };
    auto& lights = frame.pointLights;
    for (size_t i = 1; i < lights.size(); ++i)
        for (size_t j = i; j > 0 && nearer(lights[j], lights[j - 1]); --j) std::swap(lights[j], lights[j - 1]);
    // Cutting the list is right only after the sort, as it drops whatever stands last.
    if (frame.pointLights.size() > kMaxPointLights) frame.pointLights.resize(kMaxPointLights);

    if (frame.hasCamera) {
        ForEachObjectOfType<MeshRenderer>([&](MeshRenderer* renderer) {
            const Mesh* mesh = meshes_.Get(renderer->shape);
            if (!mesh) {
                // insert reports true only the first time, so a bad name is logged once rather
                // than every frame. The prefixes keep shapes and textures of the same name apart
                // in the one set.
                if (warned_.insert("shape:" + renderer->shape).second)
                    Log::Warning("MeshRenderer on '" + renderer->gameObject()->name() + "': unknown shape '" +
                                 renderer->shape + "'");
                return;
            }
            MeshDraw draw{renderer->gameObject(), renderer->shape, mesh, ModelMatrix(renderer->transform()),
                          {renderer->color, renderer->emission, nullptr}, renderer->castShadows};
            if (!renderer->texture.empty()) {
                // A picture that is not found leaves the texture null, and the mesh is still drawn
                // in its plain colour.
                if (auto sprite = Sprite::Load(engine_.resources(), renderer->texture))
                    draw.material.texture = sprite->pixels;
                else if (warned_.insert("texture:" + renderer->texture).second)
                    Log::Warning("texture '" + renderer->texture + "' not found");
            }
            frame.meshes.push_back(std::move(draw));
        });
        ForEachObjectOfType<ModelRenderer>([&](ModelRenderer* renderer) {
            for (const ModelRenderer::DrawnNode& drawn : renderer->nodes()) {
                Transform* t = drawn.transform.Get();
                if (!t || !t->gameObject()->activeInHierarchy() || drawn.node->parts.empty()) continue;
                Mat4 model = ModelMatrix(t);
                for (const ModelPart& part : drawn.node->parts) {
                    // Tints a copy, because the model is shared by every renderer that loaded the
                    // same path. A red of 0.8 under a tint of 0.5 gives 0.4; the emission is not
                    // tinted.
                    Material material = part.material;
                    const Color& c = material.baseColor;
                    material.baseColor = {c.r * renderer->color.r, c.g * renderer->color.g, c.b * renderer->color.b, c.a * renderer->color.a};
                    // The draw only points at the mesh, so the model must stay loaded while the
                    // frame is in use.
                    frame.meshes.push_back({t->gameObject(), "model", &part.mesh, model, std::move(material), true});
                }
            }
        });
        // Particles are small balls in the colour they were emitted with; see-through ones go in
        // the translucent pass like any mesh.
        if (const Mesh* ball = meshes_.Get("sphere")) {
            ForEachObjectOfType<ParticleEmitter>([&](ParticleEmitter* emitter) {
                for (const Particle& p : emitter->particles())
                    frame.meshes.push_back({emitter->gameObject(), "sphere", ball,
                                            Mat4::TRS(p.position, Quat{}, Vec3::One() * p.size), {p.color}, false});
            });
        }
    }

    RefitCanvasesIfChanged(engine_);
    RootCanvasesInDrawOrder(engine_, canvases_);
    // Only roots are listed here; canvases nested below them are reached by the walk, which passes
    // the root's world-space setting on to its whole tree.
    for (Canvas* canvas : canvases_)
        CollectUi(canvas->gameObject(), std::nullopt, canvas->renderMode == CanvasRenderMode::WorldSpace, frame);
    // Drops the slots left from an earlier frame that had more to draw.
    frame.ui.resize(uiCount_);
}

// Gives an object's four corners in screen pixels, or false if it cannot be placed; `out` may then
// be partly written and must not be used. Corners on a screen canvas are taken as pixels already.
bool RenderService::ScreenCorners(GameObject* object, bool worldSpace, const RenderFrame& frame, Vec2 out[4]) const {
    RectTransform* rt = object->rectTransform();
    if (!rt) return false;
    Vec3 world[4];
    rt->GetWorldCorners(world);
    for (int i = 0; i < 4; ++i) {
        if (!worldSpace) {
            out[i] = {world[i].x, world[i].y};
            continue;
        }
        // A canvas standing in the world is drawn where the camera sees it.
        if (!frame.hasCamera) return false;
        Vec3 eye = frame.camera.view.TransformPoint(world[i]);
        // The camera looks along -z in view space. One corner behind it is enough to drop the
        // whole rectangle, as projecting that corner would give a meaningless point.
        if (eye.z >= 0) return false;  // behind the camera
        Vec3 ndc = viewProjection_.TransformPoint(world[i]);
        // Maps -1..1 to 0..size: on a frame 1920 wide, x = 0.5 becomes 1.5 * 0.5 * 1920 = 1440.
        out[i] = {(ndc.x + 1) * 0.5f * frame.width, (ndc.y + 1) * 0.5f * frame.height};
    }
    return true;
}

// Adds an object's own graphics, then its children's, so the list runs from parent to child.
// Stopping at an inactive object leaves out everything below it, which is why activeSelf is
// enough. `clip` is passed by value, so a mask's change reaches its own subtree and not its
// siblings.
void RenderService::CollectUi(GameObject* object, std::optional<Rect> clip, bool worldSpace, RenderFrame& frame) {
    if (object->IsDestroying() || !object->activeSelf()) return;
    // Each graphic fills the next slot of the list, which keeps the room its text had last frame;
    // one that draws nothing gives the slot back.
    auto fill = [&](Graphic* graphic, UiDraw& draw) {
        draw.object = object;
        draw.color = graphic->RenderColor();
        // Invisible: a faded-out panel costs nothing.
        if (draw.color.a <= 0) return false;
        if (!ScreenCorners(object, worldSpace, frame, draw.corners)) return false;
        if (clip) draw.clipped = true, draw.clip = *clip;
        float unitsHigh = object->rectTransform()->rect().height;
        // Pixels per layout unit: a rectangle 50 units high drawn 100 pixels high gives 2, and
        // text of size 14 is then drawn at 28 pixels. A rectangle without height falls back to the
        // transform's scale.
        draw.scale = unitsHigh > 0 ? draw.height() / unitsHigh : object->transform()->lossyScale().y;

        if (auto* image = dynamic_cast<ui::Image*>(graphic)) {
            draw.imageType = image->type;
            if (auto& sprite = image->currentSprite()) {
                draw.picture = sprite->pixels;
                draw.border = sprite->border;
            } else if (image->type == ui::ImageType::Sliced) {
                // A sliced image without a sprite becomes a rounded panel. At scale 2 the radius
                // would be 36, but a panel of 200 x 40 pixels limits it to 20.
                draw.cornerRadius = std::min(kPanelCornerRadius * draw.scale, std::min(draw.width(), draw.height()) / 2);
            }
            draw.fillMethod = image->fillMethod;
            draw.fillOrigin = image->fillOrigin;
            draw.fillClockwise = image->fillClockwise;
            draw.fillAmount = Clamp01(image->fillAmount);
            if (image->type == ui::ImageType::Filled && draw.fillAmount <= 0) return false;
        } else if (auto* raw = dynamic_cast<RawImage*>(graphic)) {
            if (raw->texture) draw.picture = raw->texture->pixels;
            draw.uvRect = raw->uvRect;
        } else if (auto* text = dynamic_cast<Text*>(graphic)) {
            if (text->text.empty()) return false;
            draw.kind = UiDrawKind::Text;
            draw.text = text->text;
            draw.fontPixels = static_cast<float>(text->fontSize) * draw.scale;
            draw.alignment = text->alignment;
            draw.bold = text->bold;
            draw.lineSpacing = text->lineSpacing;
            draw.wrap = text->wrap;
        } else {
            // A Graphic of a kind not handled above gives its slot back.
            return false;
        }
        return true;
    };
    for (auto& component : object->components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (!graphic || graphic->IsDestroying() || !graphic->enabled()) continue;
        if (uiCount_ == frame.ui.size()) frame.ui.emplace_back();
        UiDraw& draw = frame.ui[uiCount_];
        // The string is moved out before the slot is reset and put back empty, which normally
        // keeps its buffer, so unchanged labels need no new memory each frame. The reset also
        // wipes what a rejected graphic left behind.
        std::string text = std::move(draw.text);
        text.clear();
        draw = UiDraw{};
        draw.text = std::move(text);
        if (fill(graphic, draw)) ++uiCount_;
    }
    // Read after the object's own graphics, so a mask clips its children but not itself. Nested
    // masks narrow each other, and a rotated one clips to the upright box around it.
    if (auto* mask = object->GetComponent<RectMask2D>(); mask && mask->enabled()) {
        Vec2 corners[4];
        if (ScreenCorners(object, worldSpace, frame, corners)) clip = clip ? Intersect(*clip, Bounds(corners)) : Bounds(corners);
    }
    for (Transform* child : object->transform()->children()) {
        auto* nested = child->gameObject()->GetComponent<Canvas>();
        // A disabled nested canvas hides its whole subtree, not just its own graphics.
        if (nested && !nested->enabled()) continue;
        CollectUi(child->gameObject(), clip, worldSpace, frame);
    }
}

}  // namespace engine
