#pragma once
// The OpenGL backend: desktop GL 3.3 core, or GLES 3.0 on phones (the shaders keep to what both
// have). It draws into whatever framebuffer is bound when Draw is called: the window's, or a
// GlRenderTarget. A context must be current for the renderer's whole life.
#include <filesystem>
#include <memory>

#include "engine/core/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

class Font;

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(Font& font);
    ~GlRenderer() override;
    void Draw(const RenderFrame& frame) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// An offscreen colour and depth buffer of a fixed size (tests, screenshots without a window).
class GlRenderTarget {
public:
    GlRenderTarget(int width, int height);
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;
    void Bind();
    void Unbind();
    // Copies what was drawn onto the window's framebuffer, stretched to `width` x `height`
    // pixels, and binds the target again: a scenario's screen need not be the window's size.
    void PresentToWindow(int width, int height);
    // The pixels drawn so far, rows top to bottom.
    Image Read();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
};

// The pixels of the framebuffer bound for reading, rows top to bottom, alpha forced opaque.
Image ReadFramebuffer(int width, int height);
// PNG; false (with a log line) when the file cannot be written.
bool WritePng(const Image& image, const std::filesystem::path& path);

}  // namespace engine
