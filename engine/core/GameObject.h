#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

// A named, tagged node of the scene with a transform (a RectTransform under a canvas), children
// and components. Objects are created through the engine (GameObject::Create, Instantiate) and
// owned by it; Destroy removes them at the end of the frame.
class GameObject final : public Object {
public:
    // Creates an active object at the root of the current scene, or under `parent`.
    static GameObject* Create(std::string name, Transform* parent = nullptr, bool rect = false);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string value) { name_ = std::move(value); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    Transform* transform() const { return transform_; }
    RectTransform* rectTransform() const;
    // The engine that made the object and owns it.
    Engine& engine() const { return *engine_; }
    bool persistent() const;

    template <class T>
    T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        static_cast<Component*>(raw)->frameCallbacks_ = detail::FrameCallbacksOf<T>();
        Attach(std::move(owned));
        return raw;
    }
    // Creates a component by its registered type name; nullptr when the name is unknown.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        return out;
    }
    // Calls `visit` with each component of type T, without building a list: for the per-frame
    // paths (hit tests, fades, interaction checks) that must not allocate.
    template <class T, class Visit>
    void ForEachComponentOf(Visit&& visit) const {
        for (std::size_t i = 0; i < components_.size(); ++i)
            if (auto* t = ComponentAs<T>(components_[i].get()); t && !components_[i]->IsDestroying()) visit(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : transform_->children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (auto* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Invokes the registered operation `operation` (no argument, or one text/integer argument as
    // text) on every component of this object that has it. Returns how many had it.
    int SendMessage(std::string_view operation, const std::vector<std::string>& args = {});
    int BroadcastMessage(std::string_view operation, const std::vector<std::string>& args = {});

    // "Child/Grandchild" path below this object; inactive objects included.
    GameObject* FindChild(std::string_view path) const;
    // The path from the scene root, e.g. "/UI/Canvas/MainPanel".
    std::string Path() const;

    // Scene-wide searches over active objects (persistent ones included). A name with '/' is a
    // path from a root.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    GameObject() = default;
    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* c : GetComponents<T>()) out.push_back(c);
        for (auto* child : transform_->children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Engine* engine_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool persistent_ = false;
    int sceneHandle_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

// Destroys the object (a game object with its subtree, or one component) at the end of the
// frame, or after `delay` seconds of game time.
void Destroy(Object* object, float delay = 0);
// Keeps a root object (and its subtree) across scene loads.
void DontDestroyOnLoad(GameObject* object);

// Every live component of type T; inactive ones only when asked.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
// FindObjectsOfType without the list, for per-frame callers.
template <class T, class Visit>
void ForEachObjectOfType(Visit&& visit, bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* first = nullptr;
    ForEachObjectOfType<T>([&](T* t) { first = first ? first : t; }, includeInactive);
    return first;
}

}  // namespace engine

#include "engine/core/Engine.h"

namespace engine {
template <class T, class Visit>
void ForEachObjectOfType(Visit&& visit, bool includeInactive) {
    const auto& buckets = Engine::Current().typeBuckets();
    auto wanted = [&](Component* c) {
        return !c->IsDestroying() && (includeInactive || c->isActiveAndEnabled());
    };
    // The concrete types that are a T; their members are visited merged back into registration
    // order, which is the order a walk over every component would give.
    constexpr std::size_t kMostTypes = 32;
    std::array<std::size_t, kMostTypes> types{}, next{};
    std::size_t count = 0;
    for (std::size_t b = 0; b < buckets.size(); ++b) {
        // Asked of the bucket's type, which it keeps: reading its first member's would touch
        // one component of every type in the scene on every search.
        const auto& bucket = buckets[b];
        if (bucket.members.empty()) continue;
        if (bucket.type != &typeid(T) && !detail::IsA<T>(*bucket.type, bucket.members.front())) continue;
        if (count == kMostTypes) {
            // A base type with this many kinds below it: walk everything instead.
            Engine::Current().ForEachComponent([&](Component* c) {
                if (auto* t = ComponentAs<T>(c); t && wanted(c)) visit(t);
            });
            return;
        }
        types[count++] = b;
    }
    while (true) {
        // Indices, not pointers: a visit may register components and move the lists.
        std::size_t best = kMostTypes;
        std::uint64_t bestSequence = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto& members = buckets[types[i]].members;
            if (next[i] >= members.size()) continue;
            std::uint64_t sequence = members[next[i]]->registrationOrder();
            if (best == kMostTypes || sequence < bestSequence) best = i, bestSequence = sequence;
        }
        if (best == kMostTypes) return;
        Component* c = buckets[types[best]].members[next[best]++];
        if (wanted(c)) visit(ComponentAs<T>(c));
    }
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    ForEachObjectOfType<T>([&](T* t) { out.push_back(t); }, includeInactive);
    return out;
}
}  // namespace engine

namespace engine {
template <class C>
C* AddComponentTo(GameObject* object) {
    return object->AddComponent<C>();
}
}  // namespace engine
