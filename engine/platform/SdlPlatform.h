#pragma once
// The desktop (and Android) event pump: window size changes go to the Screen, mouse, touch and
// key events to the Input queue, going to the background and back (or minimising and restoring
// the window) to the AppLifecycle, and a close request ends the game loop.
//
//   while (platform.PumpEvents()) { engine.Tick(dt); window.SwapBuffers(); }
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/SystemLanguage.h"

namespace engine {

class Engine;
class Window;

class SdlPlatform {
public:
    // Sets the Screen to the window's drawable size at once.
    SdlPlatform(Engine& engine, Window& window);
    // Events only, no window: the screen stays as set and pointer positions are taken as they
    // come (headless runs and tests).
    explicit SdlPlatform(Engine& engine);
    ~SdlPlatform();

    // Handles everything pending; false once the player closed the window.
    bool PumpEvents();
    bool quitRequested() const { return quit_; }
    // Feeds one SDL_Event (taken as const void* so this header needs no SDL).
    void Handle(const void* sdlEvent);

    // Told of every named key going down or up (no repeats), after the Input queue has it; the
    // app turns driving keys into presses of the HUD's buttons here. A game controller's
    // controls come as keys too: "PadLeft", "PadRight", "PadUp", "PadDown" (d-pad), "PadA",
    // "PadB", "PadX", "PadY", "PadStart", "PadBack" (buttons), "PadStickLeft", "PadStickRight"
    // (the left stick pushed past half way) and "PadGas", "PadBrake" (right and left trigger).
    std::function<void(const char* key, bool down)> onKey;

private:
    void UpdateScreen();
    int FingerSlot(long long fingerId, bool allocate);
    void Pad(const char* control, bool down);
    void PadAxis(int axis, float value);
    void ReleasePad();

    Engine& engine_;
    Window* window_;
    bool quit_ = false;
    // Touch ids from SDL are large and arbitrary; the game sees small ones, reused after lift.
    std::map<long long, int> fingers_;
    bool padsOpened_ = false;
    std::map<int, void*> pads_;                  // open controllers by instance id
    std::map<std::string, bool, std::less<>> padHeld_;
};

// The language of the first locale the platform says the player prefers (SDL's preferred
// locales: the phone's settings, or LANGUAGE/LC_ALL/LANG on a desktop); nullopt when the
// platform names none.
std::optional<Language> PreferredLanguage();

// The name the Input service uses for an SDL key code ("A", "LeftArrow", "Escape", ...); empty
// for keys the game has no name for.
const char* KeyName(int sdlKeycode);

}  // namespace engine
