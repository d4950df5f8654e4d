#pragma once
// The desktop (and Android) event pump: window size changes go to the Screen, mouse, touch and
// key events to the Input queue, and a close request ends the game loop.
//
//   while (platform.PumpEvents()) { engine.Tick(dt); window.SwapBuffers(); }
#include <map>
#include <memory>

namespace engine {

class Engine;
class Window;

class SdlPlatform {
public:
    // Sets the Screen to the window's drawable size at once.
    SdlPlatform(Engine& engine, Window& window);
    ~SdlPlatform();

    // Handles everything pending; false once the player closed the window.
    bool PumpEvents();
    bool quitRequested() const { return quit_; }
    // Feeds one SDL_Event (taken as const void* so this header needs no SDL).
    void Handle(const void* sdlEvent);

private:
    void UpdateScreen();
    int FingerSlot(long long fingerId, bool allocate);

    Engine& engine_;
    Window& window_;
    bool quit_ = false;
    // Touch ids from SDL are large and arbitrary; the game sees small ones, reused after lift.
    std::map<long long, int> fingers_;
};

// The name the Input service uses for an SDL key code ("A", "LeftArrow", "Escape", ...); empty
// for keys the game has no name for.
const char* KeyName(int sdlKeycode);

}  // namespace engine
