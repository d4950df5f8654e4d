/*
 * Opens an SDL window with a GL context and wraps the calls made on the pair. Open walks a list of
 * context kinds from most to least wanted, and keeps the first that yields both a window and a
 * context. The SDL objects live in Handles, whose destructor gives them back, so an Open that
 * throws half way cleans up through the same path as a normal close.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"

namespace engine {

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The context goes before the window it was made for, and the video subsystem last, matching
    // the SDL_InitSubSystem in Open. Either pointer may still be null when opening failed.
    ~Handles() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

struct ContextKind {
    int profile, major, minor;
    bool gles;
    int samples;  // multisampling of the window's framebuffer, 0 for none
};

// Tries one kind and leaves both handles set on success, both null on failure. The attributes must
// be set before SDL_CreateWindow, because SDL picks the window's pixel format from them; the reset
// drops what the previous attempt asked for.
bool TryOpen(Window::Handles& h, const WindowOptions& options, const ContextKind& kind) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, kind.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, kind.samples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    h.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    if (!h.window) return false;
    h.context = SDL_GL_CreateContext(h.window);
    if (h.context) return true;
    // Some drivers only fail at context creation; the next kind needs a fresh window.
    SDL_DestroyWindow(h.window);
    h.window = nullptr;
    return false;
}

// Needs a current context, which SDL_GL_CreateContext has just provided when Open asks. A null
// renderer string counts as hardware.
bool SoftwareRasteriser() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string_view name = renderer ? renderer : "";
    return name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos ||
           name.find("SwiftShader") != name.npos;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    std::unique_ptr<Window> window(new Window());
    window->handles_ = std::make_unique<Handles>();
    // Smoothed edges on the desktop where the driver offers them; hidden windows only lend
    // their context to offscreen frames, which keep to single samples. A software rasteriser
    // offers them too, at several times the cost of the frame: there the window goes without.
    const ContextKind kinds[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false, 4},
                                 {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false, 0},
                                 {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true, 0}};
    bool opened = false;
    for (const auto& kind : kinds) {
        // The multisampled kind is passed over for hidden windows or when the option is off, which
        // leaves the plain core kind as the first attempt.
        if (kind.samples > 0 && (options.hidden || !options.multisample)) continue;
        if (TryOpen(*window->handles_, options, kind)) {
            if (kind.samples > 0 && SoftwareRasteriser()) {
                auto& h = *window->handles_;
                SDL_GL_DeleteContext(h.context);
                SDL_DestroyWindow(h.window);
                // Nulling both keeps the Handles destructor from freeing them a second time if the
                // remaining kinds fail too.
                h.context = nullptr, h.window = nullptr;
                continue;
            }
            window->gles_ = kind.gles;
            opened = true;
            break;
        }
    }
    if (!opened) throw std::runtime_error(std::string("no GL 3.3 or GLES 3.0 context: ") + SDL_GetError());
    // The swap interval applies to the current context, so this has to follow the loop. A refusal
    // is logged rather than thrown, and only when vsync was wanted.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        Log::Info("window: vsync not available");
    Log::Info(std::string("window: ") + SDL_GetCurrentVideoDriver() + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return window;
}

Window::~Window() = default;

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return h;
}

// Any interval but zero counts, so adaptive sync, which SDL reports as -1, does too.
bool Window::vsync() const { return SDL_GL_GetSwapInterval() != 0; }

bool Window::onScreen() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) != "offscreen" && std::string_view(driver) != "dummy" &&
           std::string_view(driver) != "evdev";
}

unsigned Window::id() const { return SDL_GetWindowID(handles_->window); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(handles_->window, title.c_str()); }

// Empties SDL's whole queue and throws away everything but the quit, so another event pump running
// beside it would lose input.
bool Window::CloseRequested() {
    bool close = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) close = close || event.type == SDL_QUIT;
    return close;
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(handles_->window, handles_->context); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(handles_->window); }

bool Window::Screenshot(const std::filesystem::path& path) {
    // ReadFramebuffer is to see the window's own framebuffer, whatever offscreen target was bound
    // for reading before.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return WritePng(ReadFramebuffer(drawableWidth(), drawableHeight()), path);
}

}  // namespace engine
