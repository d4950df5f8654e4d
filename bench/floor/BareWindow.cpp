// The floor the game's start-up and memory are set against: a window of the game's size with the
// context the game asks for first (GL 3.3 core, 24-bit depth, 4x multisampled where the driver has
// it), cleared and swapped, nothing else. It says when its first frame is on the screen, then keeps
// clearing and swapping for the seconds asked (none by default), so its peak resident memory is that
// of a bare loop.
//
//   siren_bare_window [SECONDS]
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

SDL_Window* OpenWindow(SDL_GLContext& context) {
    for (int samples : {4, 0}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window) continue;
        if ((context = SDL_GL_CreateContext(window))) return window;
        SDL_DestroyWindow(window);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare: no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = nullptr;
    SDL_Window* window = OpenWindow(context);
    if (!window) {
        std::fprintf(stderr, "bare: no GL 3.3 window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    const auto begin = std::chrono::steady_clock::now();
    bool said = false;
    do {
        SDL_PumpEvents();
        glClearColor(0.1f, 0.1f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (!said) {
            said = true;
            std::printf("bare: first frame drawn\n");
            std::fflush(stdout);
        }
    } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() < seconds);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
