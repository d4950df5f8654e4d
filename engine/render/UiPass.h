#pragma once
// The GL backend's UI pass: every UI element of a frame, over whatever the 3D pass left, in as
// few draws as keep the picture the same. A frame's UI is laid out before the screen is cleared,
// because a full-screen backdrop may stand in for the clear colour.
#include <memory>

#include "engine/render/Renderer.h"

namespace engine {

class Font;
class GlTextures;

class UiPass {
public:
    UiPass(Font& font, GlTextures& textures);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;
    // Once a frame, before the clear: lays the UI out and says the colour to clear to when no
    // camera draws behind it.
    Color Prepare(const RenderFrame& frame);
    // After the 3D pass: what Prepare laid out.
    void Draw(const RenderFrame& frame);
    // Every few seconds: lets go of the layouts and pictures the last frames did not draw.
    void DropUnused();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
