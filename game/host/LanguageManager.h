#pragma once
// The game's language, decided once per run from the device's system language, and the element
// refresh after every scene load. Also carries the developer's preference reset key.
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class Engine;
}

namespace game {

enum class Language : std::int32_t { English = 0, Chinese = 1 };

// "English" or "Chinese".
const char* LanguageName(Language language);

// The language of one run and whether a manager has decided it. It lives with the engine, so
// every new engine (a test's, the next run's) starts in English with the role free.
struct GameLanguage {
    explicit GameLanguage(engine::Engine&) {}
    Language mLanguage = Language::English;
    bool isLoad = false;
};

class LanguageManager : public engine::Component {
public:
    // The game's language, of the running engine.
    static Language& mLanguage();
    Language initLanguage = Language::Chinese;
    // True while a manager holds the role; a second manager (the scene that created the first
    // one loaded again) removes itself.
    static bool& isLoad();

    // Applies the current language to every text and picture element, inactive ones included.
    static void ChangLanguge();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool holdsRole_ = false;
    int sceneLoadedHandle_ = 0;
    int createdInScene_ = 0;
};

}  // namespace game
