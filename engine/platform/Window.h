#pragma once
// The game's window with its GL context: desktop GL 3.3 core where the driver has it, GLES 3.0
// otherwise (phones, and desktops that only offer ES). SDL stays behind this header.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct WindowOptions {
    std::string title = "Siren";
    int width = 1280;  // landscape 16:9
    int height = 720;
    bool resizable = true;
    bool hidden = false;  // tests and screenshots that need a context, not a window on screen
    bool vsync = true;
    bool multisample = true;  // 4x where the desktop driver has it
};

class Window {
public:
    // Throws std::runtime_error when the video system, the window or a GL context cannot be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // In framebuffer pixels (more than the window size on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;
    bool gles() const { return gles_; }
    // Whether SwapBuffers waits for the display; without it the frame loop paces itself.
    bool vsync() const;
    // False when SDL found no display and drew into memory instead (its offscreen driver):
    // fine for screenshots, but nobody would see the game.
    bool onScreen() const;
    unsigned id() const;

    void SetTitle(const std::string& title);
    // For runs that take no input from the window (scenarios, autoplay): drains its events and
    // says whether the player asked to close it.
    bool CloseRequested();
    void MakeCurrent();
    void SwapBuffers();
    // Writes what was drawn this frame to a PNG; call after rendering and before SwapBuffers.
    bool Screenshot(const std::filesystem::path& path);

    struct Handles;  // the SDL window and context

private:
    Window() = default;
    std::unique_ptr<Handles> handles_;
    bool gles_ = false;
};

}  // namespace engine
