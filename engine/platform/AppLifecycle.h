#pragma once
// The app going to the background and back: a phone switching to another app or locking, a
// desktop window minimised. A phone may end a background app without a word, so going there
// saves the preferences at once and holds the game's sound; coming back lets the sound go on.
// Reached as engine.Service<AppLifecycle>(); the platform layer calls it from SDL's events.
namespace engine {

class Engine;

class AppLifecycle {
public:
    explicit AppLifecycle(Engine& engine) : engine_(engine) {}

    // Both may come more than once in a row (SDL says "will" and then "did"); repeats do nothing
    // more than save again.
    void EnterBackground();
    void EnterForeground();
    bool inBackground() const { return inBackground_; }

private:
    Engine& engine_;
    bool inBackground_ = false;
};

}  // namespace engine
