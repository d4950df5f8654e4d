#pragma once
#include <functional>
#include <string>
#include <string_view>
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
};

}  // namespace engine
