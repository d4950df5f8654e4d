/*
 * Builds and queries scene objects and carries the component side that hangs off them. Activation
 * changes, component registration, destruction, coroutines and timers are handed on to the Engine,
 * while operations called by text name are resolved through the Registry. Whether an object is
 * active in the scene is not cached: it is worked out by walking the parent chain, so switching
 * off a parent shows in its whole subtree at the next query. The name and tag searches go the
 * other way, down from the engine's roots, and skip inactive branches whole.
 */
#include "engine/core/GameObject.h"

#include <cxxabi.h>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Registry.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent, bool rect) {
    auto& engine = Engine::Current();
    // A child of a rect transform becomes rect itself, even when the caller passed false.
    GameObject* object = engine.NewObject(std::move(name), parent, rect || (parent && parent->IsRect()));
    engine.Activate(object);
    return object;
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Read before the flag changes, since the old state cannot be recovered afterwards. Under an
    // inactive parent it is false both before and after, which lets the engine see that nothing
    // changed in effect.
    bool was = activeInHierarchy();
    activeSelf_ = value;
    engine_->OnActiveChanged(this, was);
}

RectTransform* GameObject::rectTransform() const { return transform_->IsRect() ? static_cast<RectTransform*>(transform_) : nullptr; }

// Only the root's flag counts, so a child answers for the tree it currently hangs in.
bool GameObject::persistent() const { return const_cast<Transform*>(transform_)->root()->gameObject()->persistent_; }

// The owner pointer must be set first, because the component reaches the engine and its active
// state through it. Registration precedes the enable notice, which is sent from here only if the
// object is active in the hierarchy.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    engine_->RegisterComponent(raw);
    if (activeInHierarchy()) engine_->OnEnabledChanged(raw);
}

// Also returns nullptr for a registered type that has no create function.
Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* info = Registry::Instance().Find(typeName);
    if (!info || !info->create) return nullptr;
    return info->create(this);
}

int GameObject::SendMessage(std::string_view operation, const std::vector<std::string>& args) {
    int handled = 0;
    // Copy: a handler may add components.
    std::vector<Component*> targets;
    for (auto& c : components_) targets.push_back(c.get());
    for (Component* c : targets) {
        // Checked at each turn and not while copying, because an earlier handler may have
        // destroyed a component further down the list.
        if (c->IsDestroying()) continue;
        const TypeInfo* info = Registry::Instance().Of(c);
        if (!info || !info->FindOperation(operation)) continue;
        ++handled;
        // A handler that throws is logged as "Type.operation" and the remaining components still
        // get the message. It was already counted as handled.
        Guarded([&] { return c->TypeName() + "." + std::string(operation); },
                [&] { InvokeOperation(c, operation, args); });
    }
    return handled;
}

// Reaches the parent before its children, depth first. The child list is copied because a handler
// may change it during the walk.
int GameObject::BroadcastMessage(std::string_view operation, const std::vector<std::string>& args) {
    int handled = SendMessage(operation, args);
    std::vector<Transform*> children = transform_->children();
    for (auto* child : children) handled += child->gameObject()->BroadcastMessage(operation, args);
    return handled;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* t = transform_->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Prepends while climbing: for C under B under A the path grows as "/C", "/B/C", "/A/B/C".
std::string GameObject::Path() const {
    std::string path;
    for (const Transform* t = transform_; t; t = t->parent()) path = "/" + t->gameObject()->name_ + path;
    return path;
}

namespace {
bool Usable(const GameObject* g) { return !g->IsDestroying() && g->activeInHierarchy(); }

// Tests a parent before its children and returns the first match. Checking activeSelf is enough,
// since the walk starts at a root and never enters an inactive branch.
GameObject* FindByName(Transform* t, std::string_view name) {
    GameObject* g = t->gameObject();
    if (g->IsDestroying() || !g->activeSelf()) return nullptr;
    if (g->name() == name) return g;
    for (auto* child : t->children())
        if (auto* found = FindByName(child, name)) return found;
    return nullptr;
}

template <class F>
void ForEachActive(Transform* t, F&& visit) {
    GameObject* g = t->gameObject();
    if (g->IsDestroying() || !g->activeSelf()) return;
    visit(g);
    for (auto* child : t->children()) ForEachActive(child, visit);
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    auto& roots = Engine::Current().roots();
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') path.remove_prefix(1);
        // "/UI/Canvas/Panel" has lost its leading slash by now and splits into root "UI" and rest
        // "Canvas/Panel". "/UI" has no slash left and means the root itself.
        auto slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        for (auto* root : roots) {
            if (root->name() != rootName || !Usable(root)) continue;
            if (slash == std::string_view::npos) return root;
            GameObject* found = root->FindChild(path.substr(slash + 1));
            // FindChild also returns inactive objects, hence the second check. On failure the loop
            // goes on, as another root may bear the same name.
            if (found && Usable(found)) return found;
        }
        return nullptr;
    }
    for (auto* root : roots)
        if (auto* found = FindByName(root->transform(), nameOrPath)) return found;
    return nullptr;
}

// Walks the whole scene even when the first object matches, because it takes the front of the full
// list.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto* root : Engine::Current().roots())
        ForEachActive(root->transform(), [&](GameObject* g) {
            if (g->tag() == tag) out.push_back(g);
        });
    return out;
}

void Destroy(Object* object, float delay) {
    if (object) Engine::Current().RequestDestroy(object, delay);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object) Engine::Current().MarkPersistent(object);
}

// ---- Component ------------------------------------------------------------------------------------

Transform* Component::transform() const { return gameObject_->transform(); }

Engine& Component::engine() const { return gameObject_->engine(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    engine().OnEnabledChanged(this);
}

// The null test lets a component without an owner answer false.
bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

std::string Component::TypeName() const {
    if (const TypeInfo* info = Registry::Instance().Of(this)) return info->name;
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied into a string and then
    // released with free. If demangling fails, the raw type name is used.
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    // Drops the namespaces: "game::ui::Door" becomes "Door".
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

CoroutineId Component::StartCoroutine(Coroutine coroutine) { return engine().StartCoroutine(this, std::move(coroutine)); }

void Component::StopCoroutine(CoroutineId id) { engine().StopCoroutine(id); }

void Component::StopAllCoroutines() { engine().StopCoroutines(this); }

// The name is copied because the caller's view may be gone when the delay ends. An unknown
// operation is therefore noticed only when the timer fires, as an exception.
void Component::Invoke(std::string_view operation, float delay) {
    std::string op(operation);
    engine().Invoke(
        this, [this, op] { if (!InvokeOperation(this, op, {})) throw std::runtime_error("no operation " + op); }, delay, 0, op,
        false);
}

void Component::InvokeRepeating(std::string_view operation, float delay, float repeatRate) {
    std::string op(operation);
    engine().Invoke(
        this, [this, op] { if (!InvokeOperation(this, op, {})) throw std::runtime_error("no operation " + op); }, delay,
        repeatRate, op, false);
}

void Component::Invoke(std::function<void()> action, float delay, std::string_view name, bool realtime) {
    engine().Invoke(this, std::move(action), delay, 0, std::string(name), realtime);
}

void Component::CancelInvoke() { engine().CancelInvoke(this, {}); }

// An empty name is ignored here, because the overload without arguments passes an empty one to
// cancel everything.
void Component::CancelInvoke(std::string_view name) {
    if (!name.empty()) engine().CancelInvoke(this, name);
}

bool Component::IsInvoking(std::string_view name) const { return engine().IsInvoking(this, name); }

}  // namespace engine
