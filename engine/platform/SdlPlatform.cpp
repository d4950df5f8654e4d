/*
 * Turns SDL events into queued input, screen sizes and background or foreground calls. PumpEvents
 * empties SDL's queue through Handle, which converts positions to framebuffer pixels with the
 * origin at the lower left. Keys and controller controls both end up as named key presses; the
 * controller ones pass through Pad, which remembers what is held so that only changes are queued.
 * Fingers get small slot numbers that last from touch to lift.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace engine {

// Gives the name under which a key is queued, or an empty string for a key the game does not know,
// which Handle then drops. The tables are static, so the returned pointers stay valid after the
// call.
const char* KeyName(int key) {
    static const std::string letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const std::string digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const std::string functions[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    // SDL's letter and digit key codes are their ASCII values, so the distance from the first one
    // is the table index: SDLK_c - SDLK_a = 2 gives "C".
    if (key >= SDLK_a && key <= SDLK_z) return letters[key - SDLK_a].c_str();
    if (key >= SDLK_0 && key <= SDLK_9) return digits[key - SDLK_0].c_str();
    // F1 to F12 have consecutive codes too, which is what makes the subtraction valid.
    if (key >= SDLK_F1 && key <= SDLK_F12) return functions[key - SDLK_F1].c_str();
    switch (key) {
        case SDLK_LEFT: return "LeftArrow";
        case SDLK_RIGHT: return "RightArrow";
        case SDLK_UP: return "UpArrow";
        case SDLK_DOWN: return "DownArrow";
        case SDLK_SPACE: return "Space";
        case SDLK_RETURN: return "Return";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_AC_BACK: return "Escape";  // the phone's back button reads as Escape
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_LSHIFT: return "LeftShift";
        case SDLK_RSHIFT: return "RightShift";
        case SDLK_LCTRL: return "LeftControl";
        case SDLK_RCTRL: return "RightControl";
        case SDLK_LALT: return "LeftAlt";
        case SDLK_RALT: return "RightAlt";
        default: return "";
    }
}

namespace {

// Like KeyName, answers an empty string for buttons without a name, and Handle skips those.
const char* PadButtonName(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "PadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "PadRight";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "PadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "PadDown";
        case SDL_CONTROLLER_BUTTON_A: return "PadA";
        case SDL_CONTROLLER_BUTTON_B: return "PadB";
        case SDL_CONTROLLER_BUTTON_X: return "PadX";
        case SDL_CONTROLLER_BUTTON_Y: return "PadY";
        case SDL_CONTROLLER_BUTTON_START: return "PadStart";
        case SDL_CONTROLLER_BUTTON_BACK: return "PadBack";
        default: return "";
    }
}

// A stick or trigger counts as pressed past kPadPress and as let go below kPadRelease, so a thumb
// resting near the line does not flicker the control.
constexpr float kPadPress = 0.5f;
constexpr float kPadRelease = 0.3f;

}  // namespace

// Looks only at the first locale in SDL's list, the one the user prefers most. Without a list, or
// without a language in that entry, the answer is nullopt.
std::optional<Language> PreferredLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return std::nullopt;
    std::optional<Language> language;
    if (locales[0].language) {
        std::string name = locales[0].language;
        // Builds the form "pt_BR", or just "pt" when no country is given.
        if (locales[0].country) name += std::string("_") + locales[0].country;
        language = LanguageFromLocale(name);
    }
    // The list is the caller's to free, and its strings go with it, so this waits until the name
    // has been built.
    SDL_free(locales);
    return language;
}

// Takes over the window's size at once rather than waiting for the first resize event.
SdlPlatform::SdlPlatform(Engine& engine, Window& window) : engine_(engine), window_(&window) {
    UpdateScreen();
    // Controllers plugged in before the start arrive as device-added events once this is up.
    padsOpened_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Without a window, UpdateScreen returns at once, mouse points are flipped but not scaled, and the
// controller subsystem is not started here.
SdlPlatform::SdlPlatform(Engine& engine) : engine_(engine), window_(nullptr) {}

// Controllers are closed while their subsystem is still up. SDL counts the starts of a subsystem,
// so it is quit only if the start here succeeded.
SdlPlatform::~SdlPlatform() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (padsOpened_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPlatform::UpdateScreen() {
    if (!window_) return;
    int w = window_->drawableWidth(), h = window_->drawableHeight();
    // A minimised window reports nothing; the game keeps the last real size.
    if (w > 0 && h > 0) engine_.Service<Screen>().Set(w, h);
}

// Maps SDL's arbitrary finger ids to the lowest free slot. With slots 0 and 1 taken, lifting the
// first finger frees 0, and the next touch gets 0 again while the other finger keeps 1. An unknown
// finger gives -1 unless `allocate` is set.
int SdlPlatform::FingerSlot(long long fingerId, bool allocate) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    int slot = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [slot](auto& entry) { return entry.second == slot; })) ++slot;
    fingers_[fingerId] = slot;
    return slot;
}

// Empties the whole queue even when a quit is in it, so the events behind the quit are still
// handled before false is returned.
bool SdlPlatform::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(&event);
    return !quit_;
}

void SdlPlatform::Handle(const void* raw) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    auto& input = engine_.Service<Input>();
    auto& screen = engine_.Service<Screen>();
    // Window points to framebuffer pixels, origin lower-left.
    auto mouse = [&](int x, int y) {
        // Mouse events come in window points, which are fewer than the pixels on a high-density
        // display. With a 960 x 540 window on a 1920 x 1080 screen both scales are 2, so point
        // (100, 40) becomes pixel (200, 1000). An unknown window size leaves the scale at 1.
        int ww = 0, wh = 0;
        SDL_Window* window = window_ ? SDL_GetWindowFromID(window_->id()) : nullptr;
        if (window) SDL_GetWindowSize(window, &ww, &wh);
        float sx = ww > 0 ? static_cast<float>(screen.width()) / ww : 1, sy = wh > 0 ? static_cast<float>(screen.height()) / wh : 1;
        return Vec2{x * sx, screen.height() - y * sy};
    };
    auto finger = [&](const SDL_TouchFingerEvent& f) {
        // SDL gives finger positions as 0..1 from the top left, so no window size is needed: y
        // 0.25 on a height of 1080 becomes 810.
        return Vec2{f.x * screen.width(), (1 - f.y) * screen.height()};
    };
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateScreen();
            // On the desktop a minimised window is the background of a phone.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) engine_.Service<AppLifecycle>().EnterBackground();
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) engine_.Service<AppLifecycle>().EnterForeground();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            engine_.Service<AppLifecycle>().EnterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            engine_.Service<AppLifecycle>().EnterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as touch events; the copies SDL makes for the mouse would
            // press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input.QueuePointerDown(kMousePointerId, mouse(event.button.x, event.button.y));
            else
                input.QueuePointerUp(kMousePointerId, mouse(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            input.QueuePointerMove(kMousePointerId, mouse(event.motion.x, event.motion.y));
            break;
        case SDL_FINGERDOWN:
            input.QueuePointerDown(FingerSlot(event.tfinger.fingerId, true), finger(event.tfinger));
            break;
        case SDL_FINGERMOTION:
            // Motion does not allocate a slot, so a finger whose touch was not seen is ignored.
            if (int slot = FingerSlot(event.tfinger.fingerId, false); slot >= 0)
                input.QueuePointerMove(slot, finger(event.tfinger));
            break;
        case SDL_FINGERUP:
            if (int slot = FingerSlot(event.tfinger.fingerId, false); slot >= 0) {
                input.QueuePointerUp(slot, finger(event.tfinger));
                // The slot is freed only after the release has been queued under it; from here a
                // new finger may take it.
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, but for a removed one it is the
            // instance id. The map is keyed by the instance id so that the removal below finds its
            // controller.
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                pads_.erase(it);
            }
            // A controller pulled out mid-turn lets go of what it held.
            ReleasePad();
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name = PadButtonName(event.cbutton.button); *name)
                Pad(name, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Scales the axis to about -1..1; the raw minimum is -32768, so it can fall a hair
            // below -1.
            PadAxis(event.caxis.axis, event.caxis.value / 32767.0f);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key repeats its down event; dropping those leaves one queued press for each
            // real one.
            if (event.key.repeat) break;
            const char* name = KeyName(event.key.keysym.sym);
            if (!*name) break;
            if (event.type == SDL_KEYDOWN)
                input.QueueKeyDown(name);
            else
                input.QueueKeyUp(name);
            // The hook hears the same names as the input, after the event has been queued.
            if (onKey) onKey(name, event.type == SDL_KEYDOWN);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine

namespace engine {

// Queues a controller control as a key, but only when its state changes, so a stick sending many
// motion events presses once. A control seen for the first time starts as not held, and a release
// for it does nothing.
void SdlPlatform::Pad(const char* control, bool down) {
    bool& held = padHeld_[control];
    if (held == down) return;
    held = down;
    auto& input = engine_.Service<Input>();
    if (down)
        input.QueueKeyDown(control);
    else
        input.QueueKeyUp(control);
    if (onKey) onKey(control, down);
}

// Treats an axis as buttons, with the threshold depending on whether the control is already held.
// A trigger rising to 0.4 is not yet pressed, at 0.6 it is, and falling back to 0.4 keeps it held;
// at 0.3 or less it lets go.
void SdlPlatform::PadAxis(int axis, float value) {
    auto past = [&](const char* control, float amount) {
        auto it = padHeld_.find(control);
        bool held = it != padHeld_.end() && it->second;
        Pad(control, amount > (held ? kPadRelease : kPadPress));
    };
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            // One axis drives two controls, so the left one sees the value negated: -0.8 presses
            // left with 0.8 and leaves right released.
            past("PadStickLeft", -value);
            past("PadStickRight", value);
            break;
        // SDL's triggers run from 0 upward, so each needs just one control.
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: past("PadGas", value); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: past("PadBrake", value); break;
        default: break;
    }
}

// Copies the held names out first, so padHeld_ is not being walked while Pad changes it and calls
// the onKey hook.
void SdlPlatform::ReleasePad() {
    std::vector<std::string> held;
    for (auto& [control, down] : padHeld_)
        if (down) held.push_back(control);
    // Going through Pad queues a proper key-up for each control, so none stays pressed in the
    // input.
    for (auto& control : held) Pad(control.c_str(), false);
}

}  // namespace engine
