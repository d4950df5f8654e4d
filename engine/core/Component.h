#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Engine;

// A behaviour attached to a game object. The engine calls, in this order: Awake (when the object
// is first active), OnEnable, Start (before the first Update), Update, LateUpdate, FixedUpdate
// (per physics step), OnDisable (deactivation) and OnDestroy. Every call runs inside the engine's
// failure guard.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    // Rises with every component registered; the scene-wide searches return in this order.
    std::uint64_t registrationOrder() const { return sequence_; }

    // The registered type name (e.g. "MainPanel"); falls back to the C++ type name.
    std::string TypeName() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // --- coroutines and delayed calls (all follow game time unless marked real time) ---
    CoroutineId StartCoroutine(Coroutine coroutine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();
    // Calls the registered operation `operation` of this component after `delay` seconds.
    void Invoke(std::string_view operation, float delay);
    void InvokeRepeating(std::string_view operation, float delay, float repeatRate);
    // Calls `action` after `delay`; `name` lets CancelInvoke(name) and IsInvoking(name) find it.
    void Invoke(std::function<void()> action, float delay, std::string_view name = {}, bool realtime = false);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnable called and OnDisable not yet
    // Which of Update, LateUpdate and FixedUpdate its type has of its own (set as it is added;
    // all three until then): the frame calls a component only for those.
    std::uint8_t frameCallbacks_ = 0b111;
    std::uint64_t sequence_ = 0;  // registration order, which the scene-wide searches keep
};

namespace detail {
// Whether T, or a class between it and Component, declares the callback. A type that does not
// runs Component's own, which does nothing, so the frame passes it by: most of a level's
// components are transforms and scenery that have no per-frame work. An Update that cannot be
// named from here (a private override, overloads) counts as declared.
template <class T>
constexpr bool DeclaresUpdate() {
    if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    return true;
}
template <class T>
constexpr bool DeclaresLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    return true;
}
template <class T>
constexpr bool DeclaresFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; })
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    return true;
}
enum FrameCallback : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
template <class T>
constexpr std::uint8_t FrameCallbacksOf() {
    return (DeclaresUpdate<T>() ? kUpdate : 0) | (DeclaresLateUpdate<T>() ? kLateUpdate : 0) |
           (DeclaresFixedUpdate<T>() ? kFixedUpdate : 0);
}
}  // namespace detail

namespace detail {
// Whether components of one concrete type are a T. It depends on the concrete type alone, so it
// is asked of dynamic_cast once per type and remembered: a missing dynamic_cast compares type
// names as strings, and the scene-wide searches and hit tests ask it of every component every
// frame. The answers live in a fixed table, so a type met for the first time in a frame (the
// first trigger of a run) takes nothing from the heap. The game has over a hundred component
// types, so the table is hashed by the type's address (one probe, mostly) and holds them all;
// past its fill limit the cast is simply asked every time.
template <class T>
bool IsA(const std::type_info& concrete, Component* c) {
    constexpr int kSlotBits = 8, kSlots = 1 << kSlotBits, kMostKnown = kSlots * 3 / 4;
    // The answer rides in the low bit of the address: type_info objects are pointer-aligned.
    static_assert(alignof(std::type_info) >= 2);
    thread_local std::uintptr_t known[kSlots];
    thread_local int count = 0;
    const auto key = reinterpret_cast<std::uintptr_t>(&concrete);
    // Fibonacci hashing spreads the aligned addresses over the slots; the fill limit keeps a
    // free slot that ends every probe.
    std::size_t slot = static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    for (; known[slot]; slot = (slot + 1) & (kSlots - 1))
        if ((known[slot] & ~std::uintptr_t{1}) == key) return known[slot] & 1;
    bool is = dynamic_cast<T*>(c) != nullptr;
    if (count < kMostKnown) known[slot] = key | static_cast<std::uintptr_t>(is), ++count;
    return is;
}
}  // namespace detail

// dynamic_cast<T*>(c) for components, without its cost once a concrete type has been seen.
template <class T>
T* ComponentAs(Component* c) {
    if (!c) return nullptr;
    const std::type_info& concrete = typeid(*c);
    if constexpr (std::is_base_of_v<Component, T>) {
        if (&concrete == &typeid(T)) return static_cast<T*>(c);
        return detail::IsA<T>(concrete, c) ? static_cast<T*>(c) : nullptr;
    } else {
        // Interfaces beside Component need the real cast to find their part of the object.
        return detail::IsA<T>(concrete, c) ? dynamic_cast<T*>(c) : nullptr;
    }
}

}  // namespace engine
