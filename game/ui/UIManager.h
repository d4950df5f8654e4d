#pragma once
// The one way panels come and go: created on demand from "UI/<type>" under one canvas that lives
// for the whole run, one panel per type, looked up by type, destroyed at the end of their hide.
// A panel shown in one scene therefore stays until someone hides it.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Engine;
}

namespace game {

class UIManager {
public:
    // One per running engine; the first call builds the canvas.
    static UIManager& Instance();
    explicit UIManager(engine::Engine& engine);

    engine::Ref<engine::Transform> canvasTrans;
    // Key: the panel type's simple class name ("MainPanel"). Registered and active = shown,
    // registered and inactive = hidden, absent = not registered.
    std::map<std::string, engine::Ref<BasePanel>, std::less<>> panelDic;

    // Makes the panel visible (creating it if needed), on top of every other panel.
    template <class T>
    T* ShowPanel() {
        return static_cast<T*>(ShowPanel(KeyOf<T>()));
    }
    // The panel, created hidden if needed; never shows anything.
    template <class T>
    T* GetPanel() {
        return static_cast<T*>(GetPanel(KeyOf<T>()));
    }
    // Starts the panel's hide; it is destroyed and unregistered once the hide has ended.
    template <class T>
    void HidePanel() {
        HidePanel(KeyOf<T>());
    }

    // The same by type name, for button bindings and scripts. A missing template, or one with a
    // reference that finds nothing, throws engine::ResourceError, and a template whose root lacks
    // that panel type throws std::invalid_argument; nothing is registered in any of these cases.
    BasePanel* ShowPanel(std::string_view key);
    BasePanel* GetPanel(std::string_view key);
    void HidePanel(std::string_view key);

    // The registered panel, or nullptr.
    BasePanel* Find(std::string_view key);

    template <class T>
    static std::string KeyOf() {
        const engine::TypeInfo* info = engine::Registry::Instance().Of(std::type_index(typeid(T)));
        if (!info) throw std::logic_error(std::string("panel type not registered: ") + typeid(T).name());
        return info->name;
    }

private:
    BasePanel* Create(std::string_view key);
    engine::Transform* Canvas();
    void OnHidden(const std::string& key, const engine::Ref<BasePanel>& panel);
};

}  // namespace game
