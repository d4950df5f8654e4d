#pragma once
// In-memory flags shared by the level scenes; nothing here is persisted.
namespace engine {
class Engine;
}

namespace game {

class GameManager {
public:
    // One per running engine, created on first access.
    static GameManager& Instance();
    explicit GameManager(engine::Engine&) {}

    // The level countdown runs only while this holds.
    bool timerStart = true;
    // The legacy menu's play button acts only while this is false.
    bool ismenuclickable = false;
};

}  // namespace game
