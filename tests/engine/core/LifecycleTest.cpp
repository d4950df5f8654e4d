/*
 * Runs small components through engine frames and checks when their callbacks fire, when
 * destruction takes effect and how scenes replace one another. The components write to one shared
 * journal, whose order the tests compare; each test starts with it empty. Creation and activation
 * act at once, while Start, destruction and scene loads wait for a frame, so most tests make a
 * request, check that nothing has happened yet, tick and check again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Shared by all the components below and outlives a single test, which is why the fixture clears
// it.
std::vector<std::string> journal;

class Recorder : public Component {
public:
    std::string label = "r";
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override {
        // Tests that look at the last journal entry turn this off, or the updates that follow
        // Start would bury it.
        if (logUpdates) journal.push_back(label + ".Update");
    }
    void LateUpdate() override {
        if (logUpdates) journal.push_back(label + ".LateUpdate");
    }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
    bool logUpdates = true;
};

// Counts before it throws, so the count shows that the callback is still called on later frames
// after failing.
class Thrower : public Component {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

// Reaches through its partner every frame without looking, as a panel does with its controls.
class Reacher : public Component {
public:
    Ref<Recorder> partner;
    int reached = 0;
    void Update() override {
        // An empty handle throws at this dereference, so `reached` counts only the frames in which
        // the partner was there.
        partner->label = "reached";
        ++reached;
    }
};

// Per-frame callbacks reached in the ways a type can have them: declared in a base between it
// and Component, declared privately, only some of the three.
class StepsInBase : public Component {
protected:
    void Update() override { journal.push_back(gameObject()->name() + ".Update"); }
};
// Declares no callback itself; Update has to be noticed through the base class.
class StepsThroughItsBase : public StepsInBase {};
class StepsPrivately : public Component {
    void Update() override { journal.push_back(gameObject()->name() + ".Update"); }
    void FixedUpdate() override { journal.push_back(gameObject()->name() + ".FixedUpdate"); }
};
class LateOnly : public Component {
public:
    void LateUpdate() override { journal.push_back(gameObject()->name() + ".LateUpdate"); }
};

struct LifecycleTest : EngineTest {
    void SetUp() override { journal.clear(); }
};

TEST_F(LifecycleTest, OrderFromCreationToDestructionAcrossFrames) {
    auto* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    // Adding a component to an active object runs Awake and OnEnable inside the call, before any
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
    journal.clear();
    // Destroy only puts in the request: the object stays usable and OnDisable has not run until
    // the frame ends.
    Destroy(go);
    EXPECT_EQ(r->gameObject(), go);  // still alive until the end of the frame
    EXPECT_TRUE(journal.empty());
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

// The frame walks only the components whose type has the callback; every type that has it,
// wherever it is declared, is still called, in the order the components came.
TEST_F(LifecycleTest, PerFrameCallbacksReachEveryTypeThatHasThemInRegistrationOrder) {
    // Checked while compiling: types without per-frame callbacks give 0, and LateOnly gives
    // exactly the one flag for LateUpdate.
    static_assert(detail::FrameCallbacksOf<Transform>() == 0 && detail::FrameCallbacksOf<RectTransform>() == 0);
    static_assert(detail::FrameCallbacksOf<LateOnly>() == detail::kLateUpdate);
    // LateOnly is added first on purpose: its entry must still come last, because the phase counts
    // before the order of registration.
    GameObject::Create("Late")->AddComponent<LateOnly>();
    GameObject::Create("Inherited")->AddComponent<StepsThroughItsBase>();
    GameObject::Create("Private")->AddComponent<StepsPrivately>();
    GameObject::Create("Bare");
    // Frames as long as a fixed step, both exact in binary: one step a frame.
    engine.time().fixedDeltaTime = 0.25f;
    engine.Tick(0.25f);  // the Starts
    // Drops whatever the first tick recorded, so the journal below holds exactly one frame.
    journal.clear();
    engine.Tick(0.25f);
    // The fixed step comes first, then both Updates in the order their components were added, then
    // LateUpdate. Bare adds nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"Private.FixedUpdate", "Inherited.Update", "Private.Update", "Late.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeToFirstActivationAndNeverStartsWhileInactive) {
    auto* go = GameObject::Create("A");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->logUpdates = false;
    Frames(2);
    // Two whole frames pass without even Awake, as the component was added to an object that was
    // already inactive.
    EXPECT_TRUE(journal.empty());
    go->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal.back(), "r.Start");
}

TEST_F(LifecycleTest, ActivatedThenDeactivatedAtOnceHasAwokenButNotStarted) {
    auto* go = GameObject::Create("A");
    go->AddComponent<Recorder>()->logUpdates = false;
    // Switched off before the first tick, so Awake and OnEnable have already run but Start has not
    // had its frame.
    go->SetActive(false);
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(journal.back(), "r.Start");
    // The second activation brings OnEnable and the overdue Start, but Awake runs once in a
    // component's life.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Awake"), 1);
}

TEST_F(LifecycleTest, ParentDeactivationDisablesTheSubtreeAndActiveInHierarchyFollows) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Recorder>()->logUpdates = false;
    journal.clear();
    parent->SetActive(false);
    // The child's own flag stays set; only its state in the hierarchy follows the parent, so
    // reactivating the parent is enough to bring it back.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable"}));
    EXPECT_EQ(GameObject::Find("C"), nullptr);  // find sees active objects only
    parent->SetActive(true);
    EXPECT_EQ(GameObject::Find("C"), child);
    EXPECT_EQ(GameObject::Find("/P/C"), child);
}

TEST_F(LifecycleTest, WeakHandlesReadEmptyAfterDestruction) {
    auto* go = GameObject::Create("A");
    Ref<GameObject> object(go);
    Ref<Recorder> component(go->AddComponent<Recorder>());
    Ref<Transform> transform(go->transform());
    Destroy(go);
    // The handle still holds here, because the object lives on until the end of the frame. The
    // component and the transform then go together with it.
    EXPECT_TRUE(object);
    Frames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(transform);
    EXPECT_EQ(object.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyAfterDelayFollowsGameTime) {
    auto* go = GameObject::Create("A");
    Ref<GameObject> ref(go);
    Destroy(go, 1.0f);
    // At time scale 0 the two seconds of frames use up none of the delay. Afterwards 0.9 s is
    // still short of 1 s, and 0.9 + 0.2 = 1.1 s is past it.
    engine.time().timeScale = 0;
    RunSeconds(2);
    EXPECT_TRUE(ref);
    engine.time().timeScale = 1;
    RunSeconds(0.9f);
    EXPECT_TRUE(ref);
    RunSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    // Destroying the component rather than the object: after the frame the handle and GetComponent
    // find nothing, but the object can still be found by name.
    Destroy(r);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(GameObject::Find("A"), go);
}

TEST_F(LifecycleTest, FailureGuardLogsOriginAndTheFrameGoesOn) {
    LogCapture log;
    auto* go = GameObject::Create("Bad");
    auto* t = go->AddComponent<Thrower>();
    // Created after the thrower, so its updates come later in the same frame and would be missing
    // if the exception ended the loop.
    auto* r = GameObject::Create("Good")->AddComponent<Recorder>();
    r->label = "good";
    Frames(3);
    EXPECT_EQ(t->updates, 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "good.Update"), 3);
    // The line names the type, the callback, the object's path and the exception text, once for
    // each of the three frames.
    EXPECT_EQ(log.Count("exception in Thrower.Update on /Bad: boom"), 3);
}

TEST_F(LifecycleTest, ReachingThroughAnEmptyHandleFailsThatCallbackOnlyAndNamesTheType) {
    LogCapture log;
    auto* unbound = GameObject::Create("Unbound")->AddComponent<Reacher>();
    auto* bound = GameObject::Create("Bound")->AddComponent<Reacher>();
    auto* partner = GameObject::Create("Partner");
    bound->partner = partner->AddComponent<Recorder>();
    Frames(1);
    EXPECT_EQ(bound->reached, 1);
    EXPECT_EQ(bound->partner->label, "reached");

    // The partner is still there for the next frame's Update, which makes the second reach; the
    // frame after that finds the handle empty and logs once. The unbound one fails in all three
    // frames.
    Destroy(partner);
    Frames(2);
    EXPECT_EQ(unbound->reached, 0);
    EXPECT_EQ(bound->reached, 2);  // its partner went at the end of the second frame
    EXPECT_EQ(log.Count("exception in Reacher.Update on /Unbound: empty reference to (anonymous namespace)::Recorder"), 3);
    EXPECT_EQ(log.Count("exception in Reacher.Update on /Bound: empty reference to"), 1);
    // Outside a frame no guard catches the exception, so it goes straight to the caller.
    EXPECT_THROW(*Ref<GameObject>(), EmptyReference);
}

TEST_F(LifecycleTest, ChildrenKeepSiblingOrderAndFindByTagAndType) {
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", root->transform());
    auto* c = GameObject::Create("c", root->transform());
    // The order becomes b, c, a, so a moves from index 0 to 2 and the others close up.
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(root->transform()->GetChild(2), a->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
    b->SetTag("Player");
    c->SetTag("Player");
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 2u);
    c->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    // Both b and c carry a Recorder; with b inactive the plain searches see one, and passing true
    // counts both.
    b->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
}

TEST_F(LifecycleTest, WorldPositionStaysOnReparent) {
    auto* parent = GameObject::Create("P");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("C");
    child->transform()->SetPosition({12, 4, 0});
    // Keeping the world position recomputes the local one against a parent at x 10 with scale 2:
    // (12 - 10) / 2 = 1 and 4 / 2 = 2.
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(child->transform()->position().x, 12, 1e-4);
    EXPECT_NEAR(child->transform()->localPosition().x, 1, 1e-4);
    EXPECT_NEAR(child->transform()->localPosition().y, 2, 1e-4);
    // With false the local position is kept instead, so local x 1 becomes world x 1 once there is
    // no parent.
    child->transform()->SetParent(nullptr, false);
    EXPECT_NEAR(child->transform()->position().x, 1, 1e-4);
}

// ---- scenes ------------------------------------------------------------------------------------

struct SceneTest : LifecycleTest {
    void SetUp() override {
        LifecycleTest::SetUp();
        // A scene's place in this list is its build index, so Second is 1, and loading index 0
        // means First.
        engine.scenes().SetBuildList({"First", "Second"});
    }
};

TEST_F(SceneTest, LoadTakesEffectAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    auto* keep = GameObject::Create("Keep");
    DontDestroyOnLoad(keep);
    Ref<GameObject> kept(keep);
    Ref<GameObject> gone(GameObject::Create("Gone"));
    std::vector<std::string> loaded;
    engine.scenes().AddSceneLoaded([&](const Scene& s) { loaded.push_back(s.name); });
    // Lets the level clock run up to about a second first, so that its return to 0 after the load
    // can be seen.
    RunSeconds(1);
    EXPECT_GT(engine.time().timeSinceLevelLoad, 0.9);
    engine.scenes().LoadScene("Second");
    EXPECT_TRUE(gone);  // the code after the request still runs in this frame
    EXPECT_TRUE(loaded.empty());
    Frames(1);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(kept);
    EXPECT_EQ(loaded, std::vector<std::string>{"Second"});
    EXPECT_EQ(engine.scenes().activeScene().name, "Second");
    EXPECT_EQ(engine.scenes().activeScene().buildIndex, 1);
    EXPECT_EQ(engine.time().timeSinceLevelLoad, 0);
    engine.scenes().LoadScene(0);
    Frames(1);
    EXPECT_EQ(engine.scenes().activeScene().name, "First");
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithALogLine) {
    LogCapture log;
    engine.scenes().LoadScene("Nowhere");
    Frames(1);
    EXPECT_TRUE(log.Contains("scene 'Nowhere' is not in the build list"));
    // No scene was loaded before, so the refused request leaves the active scene with its empty
    // name.
    EXPECT_EQ(engine.scenes().activeScene().name, "");
}

TEST_F(SceneTest, BackgroundLoadProgressesAndWaitsForActivation) {
    auto op = engine.scenes().LoadSceneAsync("Second");
    // Held back this way, the load stops at 0.9 and is not done however many frames pass; once
    // allowed, the next frame activates the scene and completes it.
    op->allowSceneActivation = false;
    Frames(3);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine.scenes().activeScene().name, "Second");
}

}  // namespace
