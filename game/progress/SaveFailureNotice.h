#pragma once
// Tells the player, once per session, that progress is not reaching the disk (a read-only or
// full disk, a store that could not be opened). The store keeps retrying on every save and logs
// each failure; without this notice a player would collect rewards that vanish at exit.
namespace engine {
class Engine;
}

namespace game {

class SaveFailureNotice {
public:
    // Created through engine.Service<SaveFailureNotice>(); from then on every frame's end looks.
    explicit SaveFailureNotice(engine::Engine& engine);

    static constexpr const char* kChinese = "游戏进度无法保存，退出后本次进度将丢失!";
    static constexpr const char* kEnglish = "Progress cannot be saved: it will be lost when the game ends!";

private:
    void Look();

    engine::Engine& engine_;
    bool told_ = false;
};

}  // namespace game
