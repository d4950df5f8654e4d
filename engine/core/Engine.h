#pragma once
// The engine: one object that owns every game object, the clocks, the scheduler and the
// services (scenes, resources, preferences, tweens, audio, ...). The frame order is written down
// in engine/core/Frame.h, in one place.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Frame.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class GameObject;
class Object;
class Preferences;
class Resources;
class SceneManager;
class Transform;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (there is one at a time; tests create their own).
    static Engine& Current();
    static bool HasCurrent();

    // Runs one frame that took `realSeconds` of real time.
    void Tick(float realSeconds);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return *scenes_; }
    Resources& resources() { return *resources_; }
    // The preference store; an in-memory-free default store is opened lazily at the default path
    // unless one was set.
    Preferences& prefs();
    void SetPreferences(std::unique_ptr<Preferences> prefs);
    // Whether a store is open already; asking never opens one.
    bool HasPreferences() const { return prefs_ != nullptr; }
    bool developerMode = false;

    // A service is an engine-wide module state created on first use with T(Engine&) and destroyed
    // (in reverse order of creation) after every object.
    template <class T>
    T& Service() {
        auto& memo = ServiceMemo<T>();
        if (memo.first == servicesEpoch_) return *memo.second;
        auto key = std::type_index(typeid(T));
        auto it = services_.find(key);
        if (it != services_.end()) {
            memo = {servicesEpoch_, static_cast<T*>(it->second.get())};
            return *memo.second;
        }
        auto holder = std::shared_ptr<void>(new T(*this), [](void* p) { delete static_cast<T*>(p); });
        T* raw = static_cast<T*>(holder.get());
        services_.emplace(key, holder);
        serviceOrder_.push_back(holder);
        memo = {servicesEpoch_, raw};
        return *raw;
    }
    template <class T>
    T* FindService() {
        auto& memo = ServiceMemo<T>();
        if (memo.first == servicesEpoch_) return memo.second;
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) return nullptr;
        memo = {servicesEpoch_, static_cast<T*>(it->second.get())};
        return memo.second;
    }

    // The system runs in its row of kFrameOrder every frame until it is removed.
    int AddSystem(FrameSystem slot, std::function<void()> system);
    void RemoveSystem(int handle);

    // --- objects (used by GameObject, Instantiate and the scene manager) ---
    GameObject* NewObject(std::string name, Transform* parent, bool rect);
    // Runs Awake/OnEnable for every component in the subtree that is active in the hierarchy.
    void Activate(GameObject* root);
    void RequestDestroy(Object* object, float delay);
    void MarkPersistent(GameObject* root);
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Moves on whenever an object or component comes, goes, is switched on or off or moves in
    // the hierarchy: what is worked out from the shape of the scenes (the root canvases the hit
    // tests walk several times a frame) is kept for as long as this stays the same.
    std::uint64_t hierarchyGeneration() const { return hierarchyGeneration_; }
    void HierarchyChanged() { ++hierarchyGeneration_; }
    void ForEachComponent(const std::function<void(Component*)>& visit) const;
    // Every registered component of one concrete type, in registration order: the scene-wide
    // searches walk only the types they ask for instead of every component of the scene.
    struct TypeBucket {
        const std::type_info* type = nullptr;
        std::vector<Component*> members;
    };
    const std::vector<TypeBucket>& typeBuckets() const { return typeBuckets_; }
    void DestroyAllObjects();

    // Called by components.
    CoroutineId StartCoroutine(Component* owner, Coroutine coroutine);
    void StopCoroutine(CoroutineId id);
    void StopCoroutines(Component* owner);
    void Invoke(Component* owner, std::function<void()> action, float delay, float repeat, std::string name,
                bool realtime);
    void CancelInvoke(Component* owner, std::string_view name);
    bool IsInvoking(const Component* owner, std::string_view name) const;

    // Called by GameObject::SetActive / Component::SetEnabled.
    void OnActiveChanged(GameObject* object, bool wasActiveInHierarchy);
    void OnEnabledChanged(Component* component);
    void RegisterComponent(Component* component);
    // Destroys every non-persistent object now (scene loads).
    void DestroySceneObjects();
    int currentSceneHandle = 1;

private:
    struct CoroutineEntry {
        unsigned long long id;
        Component* owner;
        Coroutine::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    struct DelayedCall {
        Component* owner;
        std::function<void()> action;
        std::string name;
        double due;
        float repeat;  // 0 = once
        bool realtime;
        bool cancelled = false;
    };
    struct TimedDestroy {
        std::shared_ptr<struct RefAnchor> target;
        double due;
    };
    struct System {
        int handle;
        FrameSystem slot;
        // Shared so that a system may add or remove systems while it runs: the loop holds its
        // own reference to the function it is calling.
        std::shared_ptr<const std::function<void()>> run;
    };

    void RunSystems(FramePhase phase);
    void RunFixedSteps();
    void RunStarts();
    void RunUpdates();
    void RunCoroutines();
    void RunDelayedCalls();
    void RunLateUpdates();
    void EndOfFrame();
    void ResumeCoroutine(CoroutineEntry& entry);
    bool WaitOver(const CoroutineWait& wait) const;
    void EnableSubtree(GameObject* object);
    void DisableSubtree(GameObject* object);
    void Enable(Component* component);
    void Disable(Component* component);
    void DestroyNow(Object* object);
    void DestroyObjectTree(GameObject* object);
    void FlushDestroyed();

    // The map hashes the type's name on every look-up, and a level's frame asks for services
    // thousands of times: each thread remembers, per type, the last service found and the epoch
    // of the engine it came from. A service stays in the map until the engine goes, every engine
    // has an epoch of its own, and a new one starts when the services go, so a remembered
    // answer is always the map's.
    template <class T>
    static std::pair<std::uint64_t, T*>& ServiceMemo() {
        thread_local std::pair<std::uint64_t, T*> memo{0, nullptr};
        return memo;
    }
    static std::uint64_t NextServicesEpoch();
    std::uint64_t servicesEpoch_ = NextServicesEpoch();

    static Engine* current_;
    Time time_;
    Random random_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Preferences> prefs_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;
    // The components whose type has that callback of its own, in registration order: what the
    // frame's Update, LateUpdate and fixed-step rounds walk.
    std::vector<Component*> updates_, lateUpdates_, fixedUpdates_;
    std::vector<TypeBucket> typeBuckets_;
    std::unordered_map<const std::type_info*, std::size_t> bucketOfType_;
    std::uint64_t nextSequence_ = 0;
    std::uint64_t hierarchyGeneration_ = 0;
    std::vector<Component*> pendingStarts_, starting_;
    std::vector<Object*> pendingDestroy_, destroyBatch_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<CoroutineEntry> coroutines_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<System> systems_;
    unsigned long long nextCoroutineId_ = 1;
    int nextSystemHandle_ = 1;
    bool anyDestroyed_ = false;
};

}  // namespace engine
