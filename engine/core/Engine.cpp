/*
 * Runs the frame and owns the life of the objects in it. Tick advances the clocks and then goes
 * through systems, fixed steps, starts, updates, coroutines and delayed calls in a fixed order,
 * with destruction near the end. Creating an object enters its components in lists of plain
 * pointers that the frame loops walk by index. Destruction first marks, then tears down with the
 * callbacks, and FlushDestroyed then clears the lists and frees the memory. This split lets
 * callbacks add or destroy things while a loop is running.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"

namespace engine {

Engine* Engine::current_ = nullptr;

namespace {
std::string CallbackOrigin(const Component* c, const char* callback) {
    std::string where = c->gameObject() ? c->gameObject()->Path() : std::string("?");
    return c->TypeName() + "." + callback + " on " + where;
}
}  // namespace

Engine::Engine()
    : scenes_(std::make_unique<SceneManager>(*this)), resources_(std::make_unique<Resources>(ContentRoot::Installed())) {
    // The engine built last becomes the current one, and only after its scenes and resources
    // exist, so neither constructor can reach it through Current.
    current_ = this;
}

Engine::~Engine() {
    // Objects go first, while current_ is still set, so their OnDisable and OnDestroy can use
    // Engine::Current, preferences and services.
    DestroyAllObjects();
    for (auto& entry : coroutines_)
        if (entry.handle) entry.handle.destroy();
    coroutines_.clear();
    // Services go after every object (objects may use them in OnDestroy), newest first.
    servicesEpoch_ = NextServicesEpoch();
    services_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    prefs_.reset();
    if (current_ == this) current_ = nullptr;
}

std::uint64_t Engine::NextServicesEpoch() {
    // Epoch 0 is what a thread remembers before its first look-up.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Engine& Engine::Current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

bool Engine::HasCurrent() { return current_ != nullptr; }

Preferences& Engine::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Preferences>(Preferences::DefaultPath());
    return *prefs_;
}

void Engine::SetPreferences(std::unique_ptr<Preferences> prefs) { prefs_ = std::move(prefs); }

int Engine::AddSystem(FrameSystem slot, std::function<void()> system) {
    // Handles rise with each system added, which makes (row, handle) the sort order of systems_;
    // RunSystems relies on that to find its place again.
    int handle = nextSystemHandle_++;
    // Kept in frame order; systems of one row run in the order they were added.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), FrameRowOf(slot),
                               [](int row, const System& s) { return row < FrameRowOf(s.slot); });
    systems_.insert(at, {handle, slot, std::make_shared<const std::function<void()>>(std::move(system))});
    return handle;
}

void Engine::RemoveSystem(int handle) {
    std::erase_if(systems_, [&](const System& s) { return s.handle == handle; });
}

void Engine::RunSystems(FramePhase phase) {
    // A system may add or remove systems while it runs, so each round looks up the next one after
    // the last that ran: one added further down this phase still runs this frame, one removed
    // does not.
    std::pair<int, int> last{-1, 0};
    // Pairs compare by row, then by handle: after the system {2, 5} comes {2, 9}, and {3, 1} only
    // after that.
    for (;;) {
        auto next = std::find_if(systems_.begin(), systems_.end(), [&](const System& s) {
            return PhaseOf(s.slot) == phase && std::pair{FrameRowOf(s.slot), s.handle} > last;
        });
        if (next == systems_.end()) return;
        last = {FrameRowOf(next->slot), next->handle};
        // The shared copy keeps the function alive if the system removes itself during the call.
        auto run = next->run;
        Guarded([] { return "engine system"; }, *run);
    }
}

// ---- the frame (the order is written down in engine/core/Frame.h) --------------------------------

void Engine::Tick(float realSeconds) {
    realSeconds = std::max(realSeconds, 0.0f);
    time_.frameCount++;
    time_.unscaledDeltaTime = realSeconds;
    time_.unscaledTime += realSeconds;
    // Only game time is capped and scaled: with a maximumDeltaTime of 0.1 and a timeScale of 2, a
    // frame of 0.5 s moves time by 0.2 and unscaledTime by 0.5.
    time_.deltaTime = std::min(realSeconds, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.timeSinceLevelLoad += time_.deltaTime;

    RunSystems(FramePhase::FrameStart);
    RunSystems(FramePhase::Input);
    RunFixedSteps();
    RunSystems(FramePhase::FixedDone);
    RunStarts();
    RunUpdates();
    RunCoroutines();
    RunDelayedCalls();
    RunSystems(FramePhase::Update);
    RunLateUpdates();
    RunSystems(FramePhase::LateUpdate);
    EndOfFrame();
    RunSystems(FramePhase::FrameEnd);
}

void Engine::RunFixedSteps() {
    // Catches fixed time up with game time in whole steps and leaves the rest for a later frame:
    // from 0, with a step of 0.02 and time at 0.05, it runs at 0.02 and 0.04. The 1e-9 keeps
    // rounding from delaying a step that is due. The step must be above zero for the loop to end.
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-9) {
        time_.fixedTime += time_.fixedDeltaTime;
        size_t n = fixedUpdates_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = fixedUpdates_[i];
            if (!c->started_ || !c->live_ || c->IsDestroying()) continue;
            Guarded([&] { return CallbackOrigin(c, "FixedUpdate"); }, [&] { c->FixedUpdate(); });
        }
        RunSystems(FramePhase::FixedStep);
    }
}

void Engine::RunStarts() {
    // Start may activate or create further components; those start in the next frame. The two
    // lists trade places, each keeping its room, so enabling a component takes no heap.
    std::vector<Component*>& starting = starting_;
    starting.swap(pendingStarts_);
    for (Component* c : starting) {
        // Cleared before the checks, so a component skipped here for being disabled can be queued
        // again by Enable.
        c->startQueued_ = false;
        if (c->started_ || c->IsDestroying()) continue;
        if (!c->live_) continue;  // re-queued on its next enable
        // Set before the call, so a Start that throws is not run a second time.
        c->started_ = true;
        Guarded([&] { return CallbackOrigin(c, "Start"); }, [&] { c->Start(); });
    }
    starting.clear();
}

void Engine::RunUpdates() {
    // The count is taken first, so components added by an Update wait for the next frame. Indexing
    // is needed because such an addition may move the vector's storage.
    size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updates_[i];
        if (!c->started_ || !c->live_ || c->IsDestroying()) continue;
        Guarded([&] { return CallbackOrigin(c, "Update"); }, [&] { c->Update(); });
    }
}

void Engine::RunLateUpdates() {
    size_t n = lateUpdates_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateUpdates_[i];
        if (!c->started_ || !c->live_ || c->IsDestroying()) continue;
        Guarded([&] { return CallbackOrigin(c, "LateUpdate"); }, [&] { c->LateUpdate(); });
    }
}

// ---- coroutines -------------------------------------------------------------------------------------

WaitAwaiter Wait(float seconds) {
    CoroutineWait w;
    w.kind = CoroutineWait::Kind::GameTime;
    w.until = Engine::Current().time().time + seconds;
    return {std::move(w)};
}

WaitAwaiter WaitRealtime(float seconds) {
    CoroutineWait w;
    w.kind = CoroutineWait::Kind::RealTime;
    w.until = Engine::Current().time().unscaledTime + seconds;
    return {std::move(w)};
}

WaitAwaiter NextFrame() {
    CoroutineWait w;
    w.kind = CoroutineWait::Kind::NextFrame;
    w.frame = Engine::Current().time().frameCount;
    return {std::move(w)};
}

// Wait times are compared with the clocks of the current frame. A NextFrame wait begun in frame 10
// holds until frameCount is 11, whereas Wait(0) begun in an Update is already over when
// RunCoroutines comes round in the same frame.
bool Engine::WaitOver(const CoroutineWait& wait) const {
    switch (wait.kind) {
        case CoroutineWait::Kind::None: return true;
        case CoroutineWait::Kind::NextFrame: return time_.frameCount > wait.frame;
        case CoroutineWait::Kind::GameTime: return time_.time + 1e-9 >= wait.until;
        case CoroutineWait::Kind::RealTime: return time_.unscaledTime + 1e-9 >= wait.until;
        case CoroutineWait::Kind::Until: return !wait.predicate || wait.predicate();
    }
    return true;
}

CoroutineId Engine::StartCoroutine(Component* owner, Coroutine coroutine) {
    if (!coroutine) return {};
    // On refusal the Coroutine still owns its frame and destroys it; since it starts suspended,
    // none of its body has run.
    if (!owner->isActiveAndEnabled()) {
        Log::Warning("coroutine not started: " + owner->TypeName() + " is inactive");
        return {};
    }
    CoroutineEntry entry{nextCoroutineId_++, owner, coroutine.Release()};
    coroutines_.push_back(entry);
    // It runs at once up to its first wait, as a caller expects.
    ResumeCoroutine(coroutines_.back());
    return {entry.id};
}

void Engine::ResumeCoroutine(CoroutineEntry& entryRef) {
    // The entry may move when the coroutine starts another one; work on a copy and write back.
    unsigned long long id = entryRef.id;
    Coroutine::Handle top = entryRef.handle;
    Component* owner = entryRef.owner;
    // The innermost unfinished coroutine is the one that is waiting: if A awaits B and B awaits a
    // Wait, B is resumed, and its end passes control straight back to A within the same resume.
    Coroutine::Handle leaf = top;
    while (leaf.promise().child && !leaf.promise().child.done()) leaf = leaf.promise().child;
    // Marks the frame as being on the stack, so that clean-up triggered from inside the coroutine
    // does not destroy it.
    entryRef.running = true;
    // Must come before resume, which stores the next wait; cleared afterwards, that wait would be
    // lost and the coroutine would go on at the next check.
    leaf.promise().wait = {};
    leaf.resume();
    auto it = std::find_if(coroutines_.begin(), coroutines_.end(), [&](const CoroutineEntry& e) { return e.id == id; });
    if (it != coroutines_.end()) it->running = false;
    // An exception in a nested coroutine is rethrown in the one awaiting it, so what is left
    // uncaught ends up at the top. It is taken out and thrown again inside Guarded, to be handled
    // like a failing callback.
    if (top.done() && top.promise().exception) {
        auto exception = top.promise().exception;
        top.promise().exception = nullptr;
        Guarded([&] { return CallbackOrigin(owner, "coroutine"); }, [&] { std::rethrow_exception(exception); });
    }
}

void Engine::RunCoroutines() {
    size_t n = coroutines_.size();
    for (size_t i = 0; i < n && i < coroutines_.size(); ++i) {
        auto& entry = coroutines_[i];
        if (entry.stopped || entry.handle.done()) continue;
        Coroutine::Handle leaf = entry.handle;
        while (leaf.promise().child && !leaf.promise().child.done()) leaf = leaf.promise().child;
        // Stays false if the predicate throws, so the coroutine keeps waiting and is asked again
        // next frame.
        bool over = false;
        Guarded([&] { return CallbackOrigin(entry.owner, "coroutine wait"); },
                [&] { over = WaitOver(leaf.promise().wait); });
        if (over) ResumeCoroutine(coroutines_[i]);
    }
    // Drop finished and stopped coroutines (never one that is on the stack).
    std::erase_if(coroutines_, [](CoroutineEntry& e) {
        if (e.running) return false;
        if (!e.stopped && !e.handle.done()) return false;
        e.handle.destroy();
        return true;
    });
}

void Engine::StopCoroutine(CoroutineId id) {
    // Only marked here, as the coroutine may be stopping itself; RunCoroutines destroys it once it
    // is off the stack.
    for (auto& e : coroutines_)
        if (e.id == id.value) e.stopped = true;
}

void Engine::StopCoroutines(Component* owner) {
    for (auto& e : coroutines_)
        if (e.owner == owner) e.stopped = true;
}

// ---- delayed calls ----------------------------------------------------------------------------------

void Engine::Invoke(Component* owner, std::function<void()> action, float delay, float repeat, std::string name,
                    bool realtime) {
    double now = realtime ? time_.unscaledTime : time_.time;
    delayedCalls_.push_back({owner, std::move(action), std::move(name), now + std::max(delay, 0.0f), repeat, realtime});
}

// Marks instead of erasing, because RunDelayedCalls may be walking the list. An empty name matches
// whatever name the owner's calls have.
void Engine::CancelInvoke(Component* owner, std::string_view name) {
    for (auto& call : delayedCalls_)
        if (call.owner == owner && (name.empty() || call.name == name)) call.cancelled = true;
}

bool Engine::IsInvoking(const Component* owner, std::string_view name) const {
    for (auto& call : delayedCalls_)
        if (call.owner == owner && !call.cancelled && (name.empty() || call.name == name)) return true;
    return false;
}

void Engine::RunDelayedCalls() {
    size_t n = delayedCalls_.size();
    for (size_t i = 0; i < n && i < delayedCalls_.size(); ++i) {
        auto& call = delayedCalls_[i];
        if (call.cancelled || call.owner->IsDestroying()) {
            call.cancelled = true;
            continue;
        }
        double now = call.realtime ? time_.unscaledTime : time_.time;
        if (now + 1e-9 < call.due) continue;
        auto action = call.action;  // the call may add delayed calls and move the vector
        Component* owner = call.owner;
        if (call.repeat > 0) {
            // Moves on from the due time rather than from now, so the rhythm does not drift: due
            // at 1.0 and repeating every 0.5, a call made at 1.2 is next due at 1.5. It runs at
            // most once a frame, so after a long frame the missed calls follow one per frame.
            call.due += call.repeat;
        } else {
            call.cancelled = true;
        }
        Guarded([&] { return CallbackOrigin(owner, "delayed call"); }, action);
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& c) { return c.cancelled; });
}

// ---- objects ----------------------------------------------------------------------------------------

GameObject* Engine::NewObject(std::string name, Transform* parent, bool rect) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* object = owned.get();
    object->engine_ = this;
    object->name_ = std::move(name);
    object->sceneHandle_ = currentSceneHandle;
    std::unique_ptr<Transform> transform;
    if (rect)
        transform = std::make_unique<RectTransform>();
    else
        transform = std::make_unique<Transform>();
    object->transform_ = transform.get();
    transform->gameObject_ = object;
    // Set before RegisterComponent, which reads the mask to choose the frame lists.
    transform->frameCallbacks_ = rect ? detail::FrameCallbacksOf<RectTransform>() : detail::FrameCallbacksOf<Transform>();
    object->components_.push_back(std::move(transform));
    objects_.push_back(std::move(owned));
    if (parent) {
        object->transform_->parent_ = parent;
        parent->children_.push_back(object->transform_);
    } else {
        roots_.push_back(object);
    }
    RegisterComponent(object->transform_);
    HierarchyChanged();
    return object;
}

void Engine::RegisterComponent(Component* component) {
    HierarchyChanged();
    component->sequence_ = nextSequence_++;
    components_.push_back(component);
    // A mask of 0b101 puts the component in updates_ and fixedUpdates_ but not in lateUpdates_.
    if (component->frameCallbacks_ & detail::kUpdate) updates_.push_back(component);
    if (component->frameCallbacks_ & detail::kLateUpdate) lateUpdates_.push_back(component);
    if (component->frameCallbacks_ & detail::kFixedUpdate) fixedUpdates_.push_back(component);
    const std::type_info* type = &typeid(*component);
    // The current bucket count is the index a new type would get: the third type met takes 2. For
    // a known type try_emplace leaves the stored index alone.
    auto [at, added] = bucketOfType_.try_emplace(type, typeBuckets_.size());
    if (added) typeBuckets_.push_back({type, {}});
    typeBuckets_[at->second].members.push_back(component);
}

void Engine::Enable(Component* c) {
    if (c->live_ || !c->enabled_ || c->IsDestroying()) return;
    if (!c->awoken_) {
        // Set before the call, so Awake runs once even if it throws or causes Enable to be called
        // again.
        c->awoken_ = true;
        Guarded([&] { return CallbackOrigin(c, "Awake"); }, [&] { c->Awake(); });
        // Awake may have deactivated the object or destroyed the component.
        if (!c->gameObject()->activeInHierarchy() || !c->enabled_ || c->IsDestroying()) return;
    }
    c->live_ = true;
    Guarded([&] { return CallbackOrigin(c, "OnEnable"); }, [&] { c->OnEnable(); });
    // A component switched off and on before its Start is still in the queue and must not enter it
    // twice.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStarts_.push_back(c);
    }
}

void Engine::Disable(Component* c) {
    if (!c->live_) return;
    // Cleared before OnDisable, so a nested Disable returns at once. Coroutines end here, but
    // delayed calls stay and still come due while the component is disabled.
    c->live_ = false;
    StopCoroutines(c);
    Guarded([&] { return CallbackOrigin(c, "OnDisable"); }, [&] { c->OnDisable(); });
}

void Engine::EnableSubtree(GameObject* object) {
    if (!object->activeSelf_) return;
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < object->components_.size(); ++i) {
        // A callback may have deactivated the object or an ancestor; the rest must then stay off.
        if (!object->activeInHierarchy()) return;
        Enable(object->components_[i].get());
    }
    auto& children = object->transform_->children_;
    for (size_t i = 0; i < children.size(); ++i) {
        if (!object->activeInHierarchy()) return;
        EnableSubtree(children[i]->gameObject());
    }
}

void Engine::DisableSubtree(GameObject* object) {
    for (size_t i = 0; i < object->components_.size(); ++i) Disable(object->components_[i].get());
    auto& children = object->transform_->children_;
    for (size_t i = 0; i < children.size(); ++i) DisableSubtree(children[i]->gameObject());
}

void Engine::Activate(GameObject* root) {
    if (root->activeInHierarchy()) EnableSubtree(root);
}

void Engine::OnActiveChanged(GameObject* object, bool wasActiveInHierarchy) {
    HierarchyChanged();
    bool now = object->activeInHierarchy();
    if (now == wasActiveInHierarchy) return;
    if (now)
        EnableSubtree(object);
    else
        DisableSubtree(object);
}

void Engine::OnEnabledChanged(Component* component) {
    HierarchyChanged();
    if (component->enabled_ && component->gameObject()->activeInHierarchy())
        Enable(component);
    else
        Disable(component);
}

void Engine::ForEachComponent(const std::function<void(Component*)>& visit) const {
    for (size_t i = 0; i < components_.size(); ++i) visit(components_[i]);
}

void Engine::MarkPersistent(GameObject* object) {
    // The mark goes on the root because DestroySceneObjects looks at roots alone.
    GameObject* root = object->transform_->root()->gameObject();
    root->persistent_ = true;
}

void Engine::RequestDestroy(Object* object, float delay) {
    if (!object || object->destroying_) return;
    // The object is not marked yet and works normally until the time comes; the anchor lets
    // EndOfFrame see whether it is gone by then. Game time is used, so a time scale of 0 holds the
    // destruction back.
    if (delay > 0) {
        timedDestroys_.push_back({object->Anchor(), time_.time + delay});
        return;
    }
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    object->destroying_ = true;
    HierarchyChanged();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // Mark the subtree so lookups skip it for the rest of the frame.
        std::function<void(GameObject*)> mark = [&](GameObject* g) {
            g->destroying_ = true;
            for (auto& c : g->components_) c->destroying_ = true;
            for (auto* child : g->transform_->children_) mark(child->gameObject());
        };
        mark(go);
    }
    pendingDestroy_.push_back(object);
}

void Engine::DestroyObjectTree(GameObject* object) {
    // Children first, so a parent's OnDestroy still finds nothing half-dead below it... and every
    // component gets OnDisable before OnDestroy.
    while (!object->transform_->children_.empty())
        DestroyObjectTree(object->transform_->children_.back()->gameObject());
    // A full pass of Disable comes first, so an OnDestroy below finds the object's other
    // components already disabled.
    for (auto& c : object->components_) Disable(c.get());
    for (auto& c : object->components_) {
        Component* raw = c.get();
        // OnDestroy pairs with Awake: a component whose object was never active gets neither.
        if (raw->awoken_) Guarded([&] { return CallbackOrigin(raw, "OnDestroy"); }, [&] { raw->OnDestroy(); });
    }
    // Comes after OnDestroy, so delayed calls made there are cancelled as well.
    for (auto& c : object->components_) StopCoroutines(c.get()), CancelInvoke(c.get(), {});
    // Detach from the hierarchy.
    if (auto* parent = object->transform_->parent_) {
        // This removal also ends the child loop in the parent's own call, which runs until
        // children_ is empty.
        std::erase(parent->children_, object->transform_);
    } else {
        std::erase(roots_, object);
    }
    object->transform_->parent_ = nullptr;
    // destroying_ means on its way out; tornDown_ means the callbacks are done and FlushDestroyed
    // may free it.
    object->destroying_ = object->tornDown_ = true;
    for (auto& c : object->components_) c->destroying_ = c->tornDown_ = true;
    anyDestroyed_ = true;
    HierarchyChanged();
}

void Engine::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyObjectTree(go);
        return;
    }
    auto* c = static_cast<Component*>(object);
    GameObject* owner = c->gameObject();
    Disable(c);
    if (c->awoken_) Guarded([&] { return CallbackOrigin(c, "OnDestroy"); }, [&] { c->OnDestroy(); });
    StopCoroutines(c);
    CancelInvoke(c, {});
    c->destroying_ = c->tornDown_ = true;
    anyDestroyed_ = true;
    HierarchyChanged();
    // Detached now, freed in FlushDestroyed with the other dead components.
    for (auto& owned : owner->components_) {
        if (owned.get() == c) {
            deadComponents_.push_back(std::move(owned));
            break;
        }
    }
    std::erase_if(owner->components_, [](const std::unique_ptr<Component>& p) { return !p; });
}

void Engine::FlushDestroyed() {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    auto dead = [](const Component* c) { return c->tornDown_; };
    // The lists hold plain pointers and the test reads the component itself, so they are cleared
    // before deadComponents_ and objects_ free the memory.
    std::erase_if(components_, dead);
    std::erase_if(updates_, dead);
    std::erase_if(lateUpdates_, dead);
    std::erase_if(fixedUpdates_, dead);
    for (auto& bucket : typeBuckets_) std::erase_if(bucket.members, dead);
    std::erase_if(pendingStarts_, dead);
    // Coroutines of dead owners hold frames that must go before the owners do.
    std::erase_if(coroutines_, [](CoroutineEntry& e) {
        if (!e.owner->tornDown_ || e.running) return false;
        e.handle.destroy();
        return true;
    });
    std::erase_if(delayedCalls_, [](const DelayedCall& c) { return c.owner->tornDown_; });
    deadComponents_.clear();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->tornDown_; });
}

void Engine::EndOfFrame() {
    for (auto& timed : timedDestroys_) {
        if (timed.target->target && time_.time + 1e-9 >= timed.due) {
            Object* target = timed.target->target;
            timed.target.reset();
            RequestDestroy(target, 0);
        }
    }
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.target || !t.target->target; });
    // Destroy callbacks may request more destruction; take rounds until none is left.
    // The batch trades places with the requests, both keeping their room: a sound's throw-away
    // object going away at the end of its frame takes no heap.
    while (!pendingDestroy_.empty()) {
        std::vector<Object*>& batch = destroyBatch_;
        batch.swap(pendingDestroy_);
        for (Object* o : batch)
            if (!o->tornDown_) DestroyNow(o);  // not already gone with an ancestor
        batch.clear();
        // Memory is freed only after the whole batch: a later entry may point to something torn
        // down with its ancestor, and the check of tornDown_ still has to read it.
        FlushDestroyed();
    }
    scenes_->EndOfFrame();
    FlushDestroyed();
}

void Engine::DestroySceneObjects() {
    std::vector<GameObject*> doomed;
    for (auto* root : roots_)
        if (!root->persistent_) doomed.push_back(root);
    for (auto* root : doomed) {
        RequestDestroy(root, 0);
    }
    std::vector<Object*> batch;
    batch.swap(pendingDestroy_);
    for (Object* o : batch)
        if (!o->tornDown_) DestroyNow(o);
    FlushDestroyed();
}

void Engine::DestroyAllObjects() {
    pendingDestroy_.clear();
    // A copy, since DestroyObjectTree takes each root out of roots_.
    std::vector<GameObject*> all = roots_;
    for (auto* root : all) {
        root->destroying_ = true;
        DestroyObjectTree(root);
    }
    FlushDestroyed();
    timedDestroys_.clear();
}

}  // namespace engine
