#include "game/ui/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace game {

namespace {

engine::Transform* BuildCanvas() {
    engine::GameObject* canvas = engine::Instantiate("UI/Canvas");
    engine::DontDestroyOnLoad(canvas);
    return canvas->transform();
}

BasePanel* PanelOfType(engine::GameObject* root, std::string_view key) {
    for (auto* panel : root->GetComponents<BasePanel>()) {
        const engine::TypeInfo* info = engine::Registry::Instance().Of(panel);
        if (info && info->name == key) return panel;
    }
    return nullptr;
}

}  // namespace

UIManager& UIManager::Instance() { return engine::Engine::Current().Service<UIManager>(); }

UIManager::UIManager(engine::Engine&) { canvasTrans = BuildCanvas(); }

engine::Transform* UIManager::Canvas() {
    // Only a teardown of every object can take the canvas; what hung below it went with it.
    if (!canvasTrans) {
        panelDic.clear();
        canvasTrans = BuildCanvas();
    }
    return canvasTrans.Get();
}

BasePanel* UIManager::Find(std::string_view key) {
    auto it = panelDic.find(key);
    if (it == panelDic.end()) return nullptr;
    if (!it->second) {
        // Destroyed behind the manager's back: not registered any more.
        panelDic.erase(it);
        return nullptr;
    }
    return it->second.Get();
}

BasePanel* UIManager::Create(std::string_view key) {
    engine::GameObject* object = engine::Instantiate("UI/" + std::string(key), Canvas(), false);
    BasePanel* panel = PanelOfType(object, key);
    if (!panel) {
        engine::Destroy(object);
        throw std::invalid_argument("template UI/" + std::string(key) + " has no " + std::string(key) + " on its root");
    }
    panelDic[std::string(key)] = panel;
    return panel;
}

BasePanel* UIManager::ShowPanel(std::string_view key) {
    BasePanel* panel = Find(key);
    if (panel) {
        engine::Log::Info("显示");
        panel->transform()->SetAsLastSibling();
        // A panel still fading out from its last hide stays: the end of that hide would
        // otherwise destroy the panel just shown (a loading screen that never loads).
        panel->CancelHide();
    } else {
        panel = Create(key);
    }
    panel->ShowPanel();
    return panel;
}

BasePanel* UIManager::GetPanel(std::string_view key) {
    if (BasePanel* panel = Find(key)) return panel;
    BasePanel* panel = Create(key);
    panel->transform()->SetAsLastSibling();
    panel->gameObject()->SetActive(false);
    return panel;
}

void UIManager::HidePanel(std::string_view key) {
    BasePanel* panel = Find(key);
    if (!panel) return;
    engine::Ref<BasePanel> ref(panel);
    panel->HidePanel([this, key = std::string(key), ref] { OnHidden(key, ref); });
}

void UIManager::OnHidden(const std::string& key, const engine::Ref<BasePanel>& panel) {
    // A second report of the same hide, or a report that comes after a fresh panel took the key,
    // must not remove what is registered now.
    auto it = panelDic.find(key);
    if (it == panelDic.end() || !panel || it->second != panel) return;
    engine::Log::Info("删除面板");
    engine::Destroy(panel->gameObject());
    panelDic.erase(it);
}

}  // namespace game
