#include "game/host/LanguageManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/SystemLanguage.h"
#include "game/host/LanguageImageComponent.h"
#include "game/host/LanguageTextComponent.h"

namespace game {

SIREN_COMPONENT(LanguageManager, engine::NoBase) { t.Field("initLanguage", &LanguageManager::initLanguage); }

const char* LanguageName(Language language) { return language == Language::Chinese ? "Chinese" : "English"; }

Language& LanguageManager::mLanguage() { return engine::Engine::Current().Service<GameLanguage>().mLanguage; }

bool& LanguageManager::isLoad() { return engine::Engine::Current().Service<GameLanguage>().isLoad; }

void LanguageManager::ChangLanguge() {
    engine::Log::Info(std::string(LanguageName(mLanguage())) + "=======================");
    for (auto* image : engine::FindObjectsOfType<LanguageImageComponent>(true)) image->ChangLanguage(mLanguage());
    for (auto* text : engine::FindObjectsOfType<LanguageTextComponent>(true)) text->ChangLanguage(mLanguage());
}

void LanguageManager::Awake() {
    if (isLoad()) {
        engine::Destroy(gameObject());
        return;
    }
    isLoad() = true;
    holdsRole_ = true;
    engine::DontDestroyOnLoad(gameObject());

    engine::Language system = engine().Service<engine::SystemLanguage>().language();
    bool chinese = system == engine::Language::Chinese || system == engine::Language::ChineseSimplified ||
                   system == engine::Language::ChineseTraditional;
    mLanguage() = chinese ? Language::Chinese : Language::English;

    // The elements of the scene being built apply the language themselves when enabled; the
    // refresh is for the scenes that follow.
    createdInScene_ = engine().currentSceneHandle;
    sceneLoadedHandle_ = engine().scenes().AddSceneLoaded([this](const engine::Scene& scene) {
        if (scene.handle == createdInScene_) return;
        ChangLanguge();
    });
}

void LanguageManager::Update() {
    // Wiping the player's progress from a keyboard is a developer's tool, never a player's.
    if (!engine().developerMode) return;
    auto* input = engine().FindService<engine::Input>();
    if (!input || !input->GetKeyDown("R")) return;
    engine().prefs().DeleteAll();
    engine().prefs().Save();
}

void LanguageManager::OnDestroy() {
    if (sceneLoadedHandle_) engine().scenes().RemoveSceneLoaded(sceneLoadedHandle_);
    sceneLoadedHandle_ = 0;
    // Only the end of the run destroys the role holder; the next run (a new engine) decides anew.
    if (holdsRole_) isLoad() = false;
}

}  // namespace game
