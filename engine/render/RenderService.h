#pragma once
// Draws the scene once a frame: after LateUpdate (so cameras that follow have moved) it gathers
// the main camera, the lights, every active MeshRenderer and every active canvas tree in
// hierarchy order into a RenderFrame and hands it to the current backend.
//
//   auto& render = engine.Service<engine::RenderService>();
//   render.SetRenderer(std::make_unique<engine::GlRenderer>(render.font()));
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class Canvas;

class Engine;
class GameObject;

class RenderService {
public:
    explicit RenderService(Engine& engine);
    ~RenderService();
    RenderService(const RenderService&) = delete;
    RenderService& operator=(const RenderService&) = delete;

    // nullptr goes back to a NullRenderer (do that before the GL context goes away).
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    Renderer& renderer() { return *renderer_; }
    // The game's font, shared by the GL backend and by anything that measures text.
    Font& font() { return font_; }
    MeshLibrary& meshes() { return meshes_; }

    // This frame's draw lists, from the scene as it stands.
    RenderFrame Collect();
    // The same into `frame`, whose lists keep their room (and their texts theirs) between frames.
    void Collect(RenderFrame& frame);
    // Collect and draw; what the frame system runs.
    void RenderNow();

private:
    void CollectUi(GameObject* object, std::optional<Rect> clip, bool worldSpace, RenderFrame& frame);
    bool ScreenCorners(GameObject* object, bool worldSpace, const RenderFrame& frame, Vec2 out[4]) const;

    Engine& engine_;
    int system_ = 0;
    std::unique_ptr<Renderer> renderer_;
    Font font_;
    MeshLibrary meshes_;
    std::set<std::string> warned_;
    Mat4 viewProjection_;
    // Kept between frames so a steady frame collects without allocating.
    RenderFrame frame_;
    std::size_t uiCount_ = 0;  // slots of the frame's UI list filled so far
    std::vector<Canvas*> canvases_;
};

}  // namespace engine
