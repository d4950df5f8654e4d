/*
 * These tests queue pointer events on the fixture's canvas and check what they reach: which
 * elements lie under a point and in what order, and which enter, down, up, click and exit events
 * follow. Hit tests answer at once from the current hierarchy, while queued events are handled
 * when a frame runs. Handlers write into one shared journal, so the order of events across several
 * objects can be compared as a single list. The last part ties buttons to template data and to
 * handlers that throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/PointerSystem.h"
#include "engine/canvas/RectMask2D.h"
#include "engine/canvas/Text.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "tests/engine/canvas/CanvasFixture.h"

using namespace engine;
using enginetest::CanvasTest;

namespace {

// Writes every pointer event it receives as "<object>.<event>#<pointer>".
class EventLog : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    // Borrowed from the test and null until Listen sets it; it has to be set before the first
    // event arrives, because Note dereferences it unchecked.
    std::vector<std::string>* journal = nullptr;
    void Note(const char* event, const PointerEventData& e) {
        journal->push_back(gameObject()->name() + "." + event + "#" + std::to_string(e.pointerId));
    }
    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
    void OnPointerEnter(const PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Note("exit", e); }
};

// Adds an event journal and hit-test helpers to the canvas fixture. As all listeners of a test
// share the journal, it also records the order between objects.
struct PointerTest : CanvasTest {
    std::vector<std::string> journal;
    PointerSystem& pointers() { return engine.Service<PointerSystem>(); }
    // Hooks a log up to the journal. Calling it twice on one object adds two separate handlers,
    // which one test relies on.
    EventLog* Listen(GameObject* go) {
        auto* log = go->AddComponent<EventLog>();
        log->journal = &journal;
        return log;
    }
    // Returns the names of everything hit at a point, topmost first. Each call also checks the
    // single-hit search against the full list, so every hit test here covers both paths.
    std::vector<std::string> HitNames(Vec2 p) {
        std::vector<std::string> names;
        const std::vector<RaycastResult> hits = pointers().RaycastAll(p);
        for (auto& hit : hits) names.push_back(hit.gameObject->name());
        // The topmost hit alone is found by a walk of its own; it must be the list's first.
        std::vector<RaycastResult> topmost;
        pointers().RaycastTopmost(p, topmost);
        EXPECT_EQ(topmost.size(), hits.empty() ? 0u : 1u) << "at (" << p.x << ", " << p.y << ")";
        // Both lists must have an entry before front() may be called; a mismatch in size has
        // already been reported by the check above, which does not stop the test.
        if (!topmost.empty() && !hits.empty()) {
            EXPECT_EQ(topmost.front().gameObject, hits.front().gameObject) << "at (" << p.x << ", " << p.y << ")";
            EXPECT_EQ(topmost.front().graphic, hits.front().graphic) << "at (" << p.x << ", " << p.y << ")";
        }
        return names;
    }
    // Builds a 100 x 100 button on a panel, whose picture is what lets the pointer hit it. The
    // listener keeps the raw pointer to the counter, so the counter must outlive the last click.
    Button* MakeButton(const std::string& name, Vec2 min, int* clicks, GameObject* parent = nullptr) {
        auto* button = Panel(name, min, {100, 100}, parent)->AddComponent<Button>();
        button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
};

using Names = std::vector<std::string>;

TEST_F(PointerTest, HitsComeTopmostFirstInHierarchyOrder) {
    auto* back = Panel("Back", {0, 0}, {400, 400});
    Panel("Child", {50, 50}, {100, 100}, back);
    Panel("Front", {100, 100}, {100, 100});
    auto* label = Box("Label", {100, 100}, {100, 100});
    // The label covers the same square as Front and comes later in the hierarchy, so it would head
    // the list if it took hits.
    label->AddComponent<Text>()->raycastTarget = false;

    // The point (120, 120) lies in Front (100 to 200), in Child (50 to 150) and in Back. Child
    // precedes Back because children lie above their parent, and Front precedes both as a later
    // sibling of Back.
    EXPECT_EQ(HitNames({120, 120}), (Names{"Front", "Child", "Back"}));
    EXPECT_EQ(HitNames({60, 60}), (Names{"Child", "Back"}));
    EXPECT_EQ(HitNames({390, 390}), (Names{"Back"}));
    EXPECT_TRUE(HitNames({500, 500}).empty());

    // Moving a sibling to the front changes the order.
    back->transform()->SetAsLastSibling();
    // Back takes its child along, so both now come before Front.
    EXPECT_EQ(HitNames({120, 120}), (Names{"Child", "Back", "Front"}));
}

TEST_F(PointerTest, GroupsMasksAndSwitchedOffElementsShapeTheHits) {
    auto* overlay = Panel("Overlay", {0, 0}, {400, 400});
    // Under is created later and would lie on top, so it is moved to the start of the siblings.
    Panel("Under", {0, 0}, {400, 400})->transform()->SetAsFirstSibling();
    ASSERT_EQ(HitNames({10, 10}), (Names{"Overlay", "Under"}));

    auto* group = overlay->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    // A group that does not block raycasts takes its own object's picture out of the hits, and
    // what lies behind shows through.
    EXPECT_EQ(HitNames({10, 10}), (Names{"Under"}));

    // Not interactable still covers what lies behind.
    group->blocksRaycasts = true;
    group->interactable = false;
    EXPECT_EQ(HitNames({10, 10}), (Names{"Overlay", "Under"}));

    overlay->SetActive(false);
    EXPECT_EQ(HitNames({10, 10}), (Names{"Under"}));
    overlay->SetActive(true);
    // The object is active again, but without an enabled picture there is nothing on it to hit.
    overlay->GetComponent<ui::Image>()->SetEnabled(false);
    EXPECT_EQ(HitNames({10, 10}), (Names{"Under"}));

    // A viewport clips the content that has scrolled out of it.
    auto* viewport = Box("Viewport", {500, 0}, {100, 100});
    viewport->AddComponent<RectMask2D>();
    // The row is 300 high in a viewport of 100. At y = 50 it is inside both; at y = 250 it is
    // inside the row but outside the mask. The viewport has no picture, so it is not listed
    // itself.
    Panel("Row", {0, 0}, {100, 300}, viewport);
    EXPECT_EQ(HitNames({550, 50}), (Names{"Row"}));
    EXPECT_TRUE(HitNames({550, 250}).empty());

    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(HitNames({10, 10}).empty());
}

// A group that stops hits can hold one that starts them again, so a walk cannot leave out what
// lies under a group that lets pointers through; canvases standing in the world take no hits.
TEST_F(PointerTest, AGroupBelowOneThatLetsPointersThroughCanTakeHitsAgain) {
    Panel("Under", {0, 0}, {400, 400});
    auto* passThrough = Panel("PassThrough", {0, 0}, {400, 400});
    passThrough->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    auto* inner = Panel("Inner", {0, 0}, {200, 200}, passThrough);
    Panel("Leaf", {0, 0}, {100, 100}, inner);
    // Its blocksRaycasts stays at the default, which lets hits through to Inner and Leaf once the
    // parent's group is ignored.
    auto* own = inner->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    // PassThrough is missing although the point lies in it: its own group still applies to its
    // picture, while Inner's subtree has left that group.
    EXPECT_EQ(HitNames({50, 50}), (Names{"Leaf", "Inner", "Under"}));
    EXPECT_EQ(HitNames({150, 150}), (Names{"Inner", "Under"}));
    EXPECT_EQ(HitNames({300, 300}), (Names{"Under"}));
    // Now the outer group reaches Inner and Leaf again, and both vanish from the hits.
    own->ignoreParentGroups = false;
    EXPECT_EQ(HitNames({50, 50}), (Names{"Under"}));

    auto* world = GameObject::Create("World", nullptr, true);
    auto* worldCanvas = world->AddComponent<Canvas>();
    worldCanvas->renderMode = CanvasRenderMode::WorldSpace;
    // An order of 10 would put the sign first if world-space canvases took part.
    worldCanvas->sortingOrder = 10;
    Panel("Sign", {0, 0}, {400, 400}, world);
    EXPECT_EQ(HitNames({50, 50}), (Names{"Under"}));
}

TEST_F(PointerTest, HigherSortingOrderCanvasIsOnTopWhateverItsPlace) {
    auto* popup = GameObject::Create("Popup", nullptr, true);
    popup->AddComponent<Canvas>()->sortingOrder = 5;
    popup->AddComponent<CanvasScaler>();
    Panel("Dialog", {0, 0}, {100, 100}, popup);
    Panel("Hud", {0, 0}, {100, 100});
    // By place in the hierarchy alone Hud would now win, so a result with Dialog first can only
    // come from the sorting order.
    canvas->transform()->SetAsLastSibling();  // later in hierarchy, lower order
    EXPECT_EQ(HitNames({10, 10}), (Names{"Dialog", "Hud"}));
    EXPECT_EQ(TopmostAt({10, 10})->name(), "Dialog");
}

// The hit tests keep the list of root canvases between calls; every change to the scenes'
// shape shows in the very next hit test, without waiting for a frame.
TEST_F(PointerTest, HitsFollowCanvasesThatComeGoAndMoveWithinOneFrame) {
    Panel("Hud", {0, 0}, {100, 100});
    // This first call also fills the kept list of canvases, so the later checks would notice if it
    // were not refreshed.
    EXPECT_EQ(HitNames({10, 10}), (Names{"Hud"}));

    auto* popup = GameObject::Create("Popup", nullptr, true);
    auto* popupCanvas = popup->AddComponent<Canvas>();
    popupCanvas->sortingOrder = 5;
    popup->AddComponent<CanvasScaler>();
    engine::FitCanvases(engine);
    auto* dialog = Panel("Dialog", {0, 0}, {100, 100}, popup);
    // The popup exists only since the previous hit test and no frame has run in between.
    EXPECT_EQ(HitNames({10, 10}), (Names{"Dialog", "Hud"})) << "a new canvas";

    popup->SetActive(false);
    EXPECT_EQ(HitNames({10, 10}), (Names{"Hud"})) << "switched off";
    popup->SetActive(true);
    popupCanvas->SetEnabled(false);
    EXPECT_EQ(HitNames({10, 10}), (Names{"Hud"})) << "its canvas switched off";
    popupCanvas->SetEnabled(true);
    // Changing only the order, with no change of the hierarchy, must re-sort the canvases as well.
    popupCanvas->sortingOrder = -1;
    EXPECT_EQ(HitNames({10, 10}), (Names{"Hud", "Dialog"})) << "sorted below";

    // Moved inside the HUD's canvas it is nested there: drawn, and hit, with its root.
    popup->transform()->SetParent(canvas->transform());
    popup->transform()->SetAsFirstSibling();
    EXPECT_EQ(HitNames({10, 10}), (Names{"Hud", "Dialog"})) << "nested, before the HUD's panel";
    popup->transform()->SetAsLastSibling();
    // The popup's sortingOrder is still -1, yet Dialog comes first: for a nested canvas the place
    // among its siblings decides, not its own order.
    EXPECT_EQ(HitNames({10, 10}), (Names{"Dialog", "Hud"})) << "nested, after it";

    // The hit test follows directly, so a destroyed object has to drop out without waiting for the
    // end of a frame.
    Destroy(dialog);
    EXPECT_EQ(HitNames({10, 10}), (Names{"Hud"})) << "destroyed";
}

TEST_F(PointerTest, ClickNeedsTheUpOverTheElementThatGotTheDown) {
    int a = 0, b = 0;
    MakeButton("A", {0, 0}, &a);
    MakeButton("B", {200, 0}, &b);

    Tap({50, 50});
    EXPECT_EQ(a, 1);

    // Down on A, up over B: nobody clicks.
    Down(0, {50, 50});
    Frames(1);
    // The release comes in a later frame than the press, so the pressed element has to be
    // remembered between frames.
    Up(0, {250, 50});
    Frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    // Down on A, wander off within the drag threshold and come back: still a click.
    Down(0, {50, 50});
    // This strays about 5.4 pixels from the press, which still counts as holding still.
    Move(0, {55, 52});
    Up(0, {50, 50});
    Frames(1);
    EXPECT_EQ(a, 2);

    // A drag that returns to the button is not a click.
    Down(0, {50, 50});
    // The 40 pixels to the right go past the drag threshold. The queue must handle each move in
    // turn: if only the last position counted, the press and release would look like a plain
    // click.
    Move(0, {90, 50});
    Move(0, {50, 50});
    Up(0, {50, 50});
    Frames(1);
    EXPECT_EQ(a, 2);
}

TEST_F(PointerTest, NonInteractableButtonGetsNoClick) {
    int clicks = 0;
    auto* button = MakeButton("Btn", {0, 0}, &clicks);
    button->interactable = false;
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    // Calling Press directly obeys the same flag as the pointer and reports the refusal by
    // returning false.
    EXPECT_FALSE(button->Press());

    button->interactable = true;
    auto* group = button->gameObject()->AddComponent<CanvasGroup>();
    // The button's own flag is on again, so this shows that a group alone is enough to block it.
    group->interactable = false;
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);

    group->interactable = true;
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, EventsGoToTheNearestHandlerAndEveryHandlerOnIt) {
    // The row has no picture and cannot be hit itself; its events come from the icon, which has no
    // handlers, by passing up to the nearest ancestor that has some.
    auto* row = Box("Row", {0, 0}, {300, 100});
    Listen(row);
    Listen(row);  // two handlers on one object both hear it
    Panel("Icon", {0, 0}, {100, 100}, row);  // a picture without handlers of its own
    Tap({50, 50});
    // Each event reaches both handlers before the next event starts. The exit at the end comes
    // from lifting the finger, after which nothing hovers.
    EXPECT_EQ(journal, (Names{"Row.enter#0", "Row.enter#0", "Row.down#0", "Row.down#0", "Row.up#0", "Row.up#0",
                              "Row.click#0", "Row.click#0", "Row.exit#0", "Row.exit#0"}));
}

TEST_F(PointerTest, MouseHoverEntersAndExitsWhileAFingerLeavesOnLift) {
    auto* a = Panel("A", {0, 0}, {100, 100});
    auto* b = Panel("B", {200, 0}, {100, 100});
    Listen(a);
    Listen(b);
    // Both moves are queued in the same frame, and the journal shows that A is entered and left
    // even though the pointer ends the frame over B.
    Move(kMousePointerId, {50, 50});
    Move(kMousePointerId, {250, 50});
    Frames(1);
    EXPECT_EQ(journal, (Names{"A.enter#-1", "A.exit#-1", "B.enter#-1"}));

    journal.clear();
    Down(kMousePointerId, {250, 50});
    Up(kMousePointerId, {250, 50});
    Frames(1);
    // There is no enter, as the mouse was already over B, and no exit, as a mouse keeps hovering
    // after its button is released.
    EXPECT_EQ(journal, (Names{"B.down#-1", "B.up#-1", "B.click#-1"}));  // the mouse stays over B

    journal.clear();
    Move(3, {50, 50});  // a finger that is not down hovers nothing
    Frames(1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PointerTest, TwoFingersHoldTwoButtonsAtOnce) {
    int gas = 0, left = 0;
    auto* gasBtn = MakeButton("Gas", {0, 0}, &gas);
    auto* leftBtn = MakeButton("Left", {200, 0}, &left);
    // The log sits beside the Button on one object, and both receive the events; otherwise either
    // the journal or the click counts would stay empty.
    Listen(gasBtn->gameObject());
    Listen(leftBtn->gameObject());

    // The two pointers have different ids, and each keeps its own pressed element. The frames in
    // between make the holds overlap.
    Down(0, {50, 50});
    Frames(1);
    Down(1, {250, 50});
    Frames(1);
    EXPECT_TRUE(gasBtn->IsPressed());
    EXPECT_TRUE(leftBtn->IsPressed());
    EXPECT_EQ(gasBtn->currentState(), SelectionState::Pressed);
    // The pressed look must show in the same frame as the press.
    EXPECT_EQ(gasBtn->GetComponent<ui::Image>()->tint, gasBtn->pressedColor);

    // Steering goes, the throttle stays held.
    Up(1, {250, 50});
    Frames(1);
    EXPECT_TRUE(gasBtn->IsPressed());
    EXPECT_FALSE(leftBtn->IsPressed());
    EXPECT_EQ(left, 1);
    // Holding is not a click: the throttle's counter rises only when its finger lifts.
    EXPECT_EQ(gas, 0);

    Up(0, {50, 50});
    Frames(1);
    EXPECT_FALSE(gasBtn->IsPressed());
    EXPECT_EQ(gas, 1);
    // Finger 1 goes through its whole cycle between the down and the up of finger 0, without an
    // exit or a click on Gas.
    EXPECT_EQ(journal, (Names{"Gas.enter#0", "Gas.down#0", "Left.enter#1", "Left.down#1", "Left.up#1",
                              "Left.click#1", "Left.exit#1", "Gas.up#0", "Gas.click#0", "Gas.exit#0"}));
}

// Counts the frames whose update step was reached, to show that a failed click handler did not end
// the frame.
class Counter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(PointerTest, ThrowingClickHandlerIsLoggedAndTheRestGoesOn) {
    LogCapture log;
    int later = 0;
    auto* button = Panel("Btn", {0, 0}, {100, 100})->AddComponent<Button>();
    // The throwing listener is added first, so the second one runs only if the error is caught for
    // each listener separately.
    button->onClick.AddListener([] { throw std::runtime_error("boom"); });
    button->onClick.AddListener([&] { ++later; });
    auto* counter = GameObject::Create("Counter")->AddComponent<Counter>();

    Tap({50, 50});
    // The log entry names the event and the full path of the object, which is how a failing
    // handler can be found.
    EXPECT_TRUE(log.Contains("Button.onClick on /Canvas/Btn"));
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(later, 1);
    EXPECT_EQ(counter->updates, 1);  // the frame went on past the input step
    Frames(1);
    EXPECT_EQ(counter->updates, 2);
}

// Records the calls made through template bindings. One operation takes no argument and the other
// an integer, so both forms are covered.
class ClickTarget : public Component {
public:
    std::vector<std::string> calls;
    void Open() { calls.push_back("Open"); }
    void Pick(int n) { calls.push_back("Pick " + std::to_string(n)); }
};

}  // namespace

namespace engine {
// The names given here are the ones the template's "type", "component" and "op" entries refer to.
// The unnamed namespace is closed around this block because the registration has to stand in
// namespace engine.
SIREN_COMPONENT(ClickTarget, NoBase) {
    t.Operation("Open", &ClickTarget::Open);
    t.Operation("Pick", &ClickTarget::Pick);
}
}  // namespace engine

namespace {

TEST_F(PointerTest, TemplateBindingsRunBeforeRuntimeListeners) {
    // The target "." stands for the template's root, where ClickTarget sits, and not for the Play
    // button that holds the binding. The button's Image gives the pointer something to hit.
    const char* text = R"({
      "name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "ClickTarget"}],
      "children": [{"name": "Play", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                    "sizeDelta": [100, 100]},
        "components": [
          {"type": "Image", "fields": {"color": [1, 0, 0, 1]}},
          {"type": "Button", "fields": {"interactable": true, "onClick": [
             {"target": ".", "component": "ClickTarget", "op": "Open"},
             {"target": ".", "component": "ClickTarget", "op": "Pick", "arg": 3}]}}]}]
    })";
    GameObject* panel = Instantiate(Template{"test/Panel", nlohmann::json::parse(text)}, canvas->transform());
    auto* target = panel->GetComponent<ClickTarget>();
    auto* button = panel->FindChild("Play")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // Added at run time, after the two bindings from the template, and expected to run after them.
    button->onClick.AddListener([&] { target->calls.push_back("listener"); });

    // Play fills the square from 0 to 100 at the lower-left corner, so its centre is (50, 50), the
    // point tapped again below.
    Tap(ScreenCenterOf(button->gameObject()->rectTransform()));
    EXPECT_EQ(target->calls, (Names{"Open", "Pick 3", "listener"}));

    // Only listeners added at run time are removed; the bindings from the template stay and still
    // run in their order.
    button->onClick.RemoveAllListeners();
    target->calls.clear();
    Tap({50, 50});
    EXPECT_EQ(target->calls, (Names{"Open", "Pick 3"}));
}

}  // namespace
