/*
 * Runs short scripts through a ScenarioRunner over a real engine and checks the printed report,
 * the pass and fail counts, the recorded host calls and the messages delivered to the game. The
 * fixture's constructor points the engine at a scratch store and makes a runner; the script's
 * `start` line then boots the scene, and Run parses and executes the text. Runner and engine keep
 * their state from one Run to the next, so a later script continues the same game. The report
 * stream also accumulates, so a test that reads it again clears it first.
 */
#include "game/runner/ScenarioRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/SystemLanguage.h"
#include "game/host/HostBridge.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// What the scripts under test look at: values, references, a list of references, and
// operations that call the host, log, fail and change the time scale.
class ScenarioProbe : public engine::Component {
public:
    int count = 0;
    // 0.1 has no exact float value, so a check written as `0.1` passes only if the field is turned
    // into short text and not into all its digits.
    float speed = 0.1f;
    bool ready = true;
    // The space matters: a check must take everything after the reference as the expected value,
    // not just the next word.
    std::string label = "two words";
    engine::Ref<engine::GameObject> target;
    std::vector<engine::Ref<engine::GameObject>> items;
    // A list of plain numbers, beside the list of references above: the list can be compared as a
    // whole, but an element of it cannot serve as an object.
    std::vector<int> values{1, 2};
    // Counts Update calls, which gives the `until` test a value that changes by one per frame.
    int frames = 0;

    void Update() override { ++frames; }
    // Goes through the same HostBridge service that game code would call, so the runner sees the
    // call as ordinary host traffic.
    void Ask(std::string method, std::string argument) { engine().Service<game::HostBridge>().Call(method, argument); }
    void Add(int n) { count += n; }
    // The exception text has to come back as the reason of the failed `call` line, so the runner
    // must catch it and carry on with the next line.
    void Fail() { throw std::runtime_error("broken on purpose"); }
    void Say(std::string text) { engine::Log::Info(text); }
    void Slow() { engine().time().timeScale = 0.5f; }
    // Makes the second ScenarioLeaf active, after which a reference by type name alone no longer
    // picks out one component.
    void ShowTarget() { target->SetActive(true); }
};

// Sits on two objects, one active and one not, to test how a reference by type name chooses
// between several components.
class ScenarioLeaf : public engine::Component {
public:
    std::string note;
};

// The strings are the names scripts use, so changing one here breaks the scripts below even though
// the C++ member is unchanged. Members are reached through this table, and operation arguments
// arrive as text that is converted to the parameter type: `five` for Add fails as not an integer.
SIREN_COMPONENT(ScenarioProbe, engine::NoBase) {
    t.Field("count", &ScenarioProbe::count);
    t.Field("speed", &ScenarioProbe::speed);
    t.Field("ready", &ScenarioProbe::ready);
    t.Field("label", &ScenarioProbe::label);
    t.Field("target", &ScenarioProbe::target);
    t.Field("items", &ScenarioProbe::items);
    t.Field("values", &ScenarioProbe::values);
    t.Field("frames", &ScenarioProbe::frames);
    t.Operation("Ask", &ScenarioProbe::Ask);
    t.Operation("Add", &ScenarioProbe::Add);
    t.Operation("Fail", &ScenarioProbe::Fail);
    t.Operation("Say", &ScenarioProbe::Say);
    t.Operation("Slow", &ScenarioProbe::Slow);
    t.Operation("ShowTarget", &ScenarioProbe::ShowTarget);
}
SIREN_COMPONENT(ScenarioLeaf, engine::NoBase) { t.Field("note", &ScenarioLeaf::note); }

// Pairs a message with the frame it arrived in. The defaulted comparison covers both members, so a
// test can compare a whole vector and catch a wrong frame, text or order at once.
struct Delivery {
    long long frame;
    engine::HostMessage message;
    bool operator==(const Delivery&) const = default;
};

// A runner over an engine whose one scene "First" holds
//   /Probe (ScenarioProbe)  with children  Inner (inactive, ScenarioLeaf "hidden"),
//   Item0 (ScenarioLeaf "leaf") and Item1; items = [Item0, Item1, null], target = Inner;
//   /UI, a canvas at screen pixels, with the buttons Play (count + 1), Gas (count + 100), Locked
//   (not interactable), Hidden (inactive) and Covered (under Cover), and the text Label.
class ScenarioRunnerTest : public ::testing::Test {
protected:
    testsupport::ScratchFolder folder{"siren-runner-test"};  // first: goes last, after the engine has closed the store
    engine::Engine engine;
    std::ostringstream out;
    std::vector<Delivery> delivered;
    // Declared last and therefore destroyed first, while the engine and stream it was given, and
    // the vector its deliver callback appends to, still exist.
    std::unique_ptr<game::ScenarioRunner> runner;

    ScenarioRunnerTest() {
        testsupport::UseStoreIn(engine, folder);
        MakeRunner(false);
    }

    void MakeRunner(bool verbose, game::ScenarioProbes probes = {}) {
        // The old runner must be gone before the new one is built on the same engine. Assigning
        // the new pointer alone would construct the second runner while the first was still alive.
        runner.reset();
        game::ScenarioOptions options;
        options.verbose = verbose;
        options.probes = std::move(probes);
        options.boot = [](engine::Engine& e) {
            e.scenes().SetBuildList({"First"});
            // Registered before LoadScene, so that the load of First already finds the callback
            // that fills the scene.
            e.scenes().AddSceneLoaded([](const engine::Scene&) { BuildScene(); });
            e.scenes().LoadScene(0);
        };
        // Notes the frame number at the moment of delivery, which is what lets a test tell an
        // answer in the next frame from one given at once.
        options.deliver = [this](const engine::HostMessage& m) { delivered.push_back({engine.time().frameCount, m}); };
        runner = std::make_unique<game::ScenarioRunner>(engine, out, std::move(options));
    }

    static void BuildScene() {
        auto* root = engine::GameObject::Create("Probe");
        auto* probe = root->AddComponent<ScenarioProbe>();
        auto* inner = engine::GameObject::Create("Inner", root->transform());
        inner->AddComponent<ScenarioLeaf>()->note = "hidden";
        inner->SetActive(false);
        auto* item0 = engine::GameObject::Create("Item0", root->transform());
        item0->AddComponent<ScenarioLeaf>()->note = "leaf";
        auto* item1 = engine::GameObject::Create("Item1", root->transform());
        probe->target = inner;
        // The trailing null still counts towards the length, so the list has 3 elements: items[2]
        // is in range but is no object, while items[5] is out of range.
        probe->items = {item0, item1, nullptr};

        auto* ui = engine::GameObject::Create("UI", nullptr, true);
        ui->AddComponent<engine::Canvas>();
        ui->AddComponent<engine::CanvasScaler>();
        auto box = [&](const char* name, float x, float y) {
            auto* go = engine::GameObject::Create(name, ui->transform(), true);
            auto* rt = go->rectTransform();
            // With anchors and pivot at zero, anchoredPosition is the element's corner in canvas
            // units. Its centre is then 100 further in x and 50 in y: Covered at (1300, 100) has
            // its centre at (1400, 150), the point quoted in the expected messages.
            rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
            rt->anchoredPosition = {x, y};
            rt->sizeDelta = {200, 100};
            return go;
        };
        auto button = [&](const char* name, float x, float y, int add) {
            auto* go = box(name, x, y);
            go->AddComponent<engine::ui::Image>();
            // The listener adds a different amount for each kind of button, so the value of count
            // shows which ones were clicked.
            go->AddComponent<engine::Button>()->onClick.AddListener([probe, add] { probe->count += add; });
            return go;
        };
        // The buttons are 300 apart and 200 wide, so they do not overlap and a tap at one centre
        // cannot land on its neighbour. The three that must refuse a tap add 1000, which would
        // stand out in count.
        button("Play", 100, 100, 1);
        button("Gas", 400, 100, 100);
        button("Locked", 700, 100, 1000)->GetComponent<engine::Button>()->interactable = false;
        button("Hidden", 1000, 100, 1000)->SetActive(false);
        button("Covered", 1300, 100, 1000);
        // Has the same rectangle as Covered and is created after it under the same parent, so it
        // lies on top and takes the pointer at their shared centre.
        box("Cover", 1300, 100)->AddComponent<engine::ui::Image>();
        auto* label = box("Label", 100, 600)->AddComponent<engine::Text>();
        label->text = "Hello world";
        // Lets the pointer pass through the text, so that nothing at all is hit at the label's
        // centre, (200, 650).
        label->raycastTarget = false;
    }

    // Each call parses a fresh script, so the line numbers in its report start again at 1.
    game::ScenarioResult Run(std::string_view script) { return runner->Run(game::ScenarioScript::Parse(script)); }

    // Splits everything in `out` since it was last cleared. The newline that ends the report does
    // not produce an extra empty entry.
    std::vector<std::string> OutputLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Every line of the script after the first `prefix` lines must fail, each with its reason.
    void ExpectEachLineFails(const std::string& prefix, const std::vector<std::pair<std::string, std::string>>& cases) {
        // The prefix must end in a newline and its lines must succeed: a failure there would add
        // to both the failed count and the printed lines. `out` has to be empty on entry.
        std::string script = prefix;
        for (auto& [line, reason] : cases) script += line + "\n";
        auto result = Run(script);
        EXPECT_EQ(result.failed, static_cast<int>(cases.size()));
        auto lines = OutputLines();
        // One line per case plus the tally. This must be an ASSERT because the loop indexes the
        // lines; when it fails it leaves this helper, but the calling test goes on.
        ASSERT_EQ(lines.size(), cases.size() + 1) << out.str();
        for (size_t i = 0; i < cases.size(); ++i) {
            // Including the separator pins the end of the echoed command, so a line that was cut
            // short or has something added at its end does not match.
            EXPECT_THAT(lines[i], HasSubstr(cases[i].first + " -- ")) << cases[i].first;
            EXPECT_THAT(lines[i], HasSubstr(cases[i].second)) << cases[i].first;
        }
    }
};

TEST_F(ScenarioRunnerTest, PrintsEachFailedLineAndTheTally) {
    auto result = Run(
        "# a comment, then a blank line\n"
        "\n"
        "start\n"
        "expect scene First\n"
        "  expect scene Second  \n"
        "bogus word\n"
        "expect field ScenarioProbe.count 0\n"
        "expect\n");
    // Lines that merely act are not counted: `start` ran without error, but the two passes are the
    // scene check and the field check. A failing line does count whatever its kind, as the unknown
    // command shows.
    EXPECT_EQ(result.passed, 2);
    EXPECT_EQ(result.failed, 3);
    EXPECT_EQ(out.str(),
              "FAIL line 5: expect scene Second -- the active scene is First\n"
              "FAIL line 6: bogus word -- unknown command 'bogus'\n"
              "FAIL line 8: expect -- expected a check\n"
              "2 passed, 3 failed\n");
}

TEST_F(ScenarioRunnerTest, ActionsNeedTheGameStartedOnce) {
    // A failed action does not stop the script, so all five lines report. `start now` is refused
    // as a whole: the line after it still finds no active scene.
    ExpectEachLineFails("", {{"run 1", "the game has not started"},
                             {"call ScenarioProbe.Add 1", "the game has not started"},
                             {"until scene First", "the game has not started"},
                             {"start now", "expected: start"},
                             {"expect scene First", "the active scene is none"}});
    out.str("");
    Run("start\n");
    EXPECT_EQ(out.str(), "0 passed, 0 failed\n");
    out.str("");
    // These cases rely on the `start` of the previous Run. The scene holds no vehicle, so `visit`
    // fails for that reason before the tag can matter.
    ExpectEachLineFails("", {{"start", "already started"},
                             {"run -1", "negative"},
                             {"frames 2.5", "is not a frame count"},
                             {"visit Hospital", "there is no active player vehicle to move"},
                             {"autopilot maybe", "expected: autopilot on|off"}});
}

TEST_F(ScenarioRunnerTest, MatchesHostCallsInOrderFromTheLastMatch) {
    // A successful `expect call` moves a mark just past the call it matched, and the next call
    // checks look only beyond it. After Brawns matches, only the call with `two words` is left, so
    // Coins is absent for both forms of the check. `expect calls` ignores the mark and counts from
    // the start: 3 in all, 1 with Coins.
    auto result = Run(
        "start\n"
        "call ScenarioProbe.Ask ADShowVideo Coins\n"
        "call ScenarioProbe.Ask ADShowVideo Brawns\n"
        "call ScenarioProbe.Ask ADShowVideo \"two words\"\n"
        "expect call ADShowVideo Brawns\n"
        "expect no-call ADShowVideo Coins\n"  // made, but before the matched point
        "expect call ADShowVideo Coins\n"     // fails for the same reason
        "expect call ADShowVideo two words\n"
        "expect no-call ADShowVideo\n"
        "expect calls 3 ADShowVideo\n"
        "expect calls 1 ADShowVideo Coins\n"
        "expect calls 2 ADShowVideo Brawns\n");
    EXPECT_EQ(result.passed, 6);
    auto lines = OutputLines();
    ASSERT_EQ(lines.size(), 3u) << out.str();
    EXPECT_EQ(lines[0], "FAIL line 7: expect call ADShowVideo Coins -- no call ADShowVideo(Coins) (calls since: ADShowVideo(two words))");
    EXPECT_EQ(lines[1], "FAIL line 12: expect calls 2 ADShowVideo Brawns -- 1 call(s) of ADShowVideo(Brawns) since start");
    // Each call was made during the frame of its line: start is frame 1.
    auto& calls = runner->host().Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].frame, 2u);
    EXPECT_EQ(calls[2].frame, 4u);
}

// A long script must not grow the runner: calls of methods no check names are not kept, and
// the checks on the methods it does name work as before.
TEST_F(ScenarioRunnerTest, KeepsOnlyTheCallsItsChecksAskAbout) {
    // The methods to keep are those the script's own checks name, including one named inside
    // `until`. A call made before the check on it is reached must be kept too, so the names have
    // to be known before the first line runs.
    auto result = Run(
        "start\n"
        "call ScenarioProbe.Ask onVibrateShort x\n"
        "call ScenarioProbe.Ask ADShowVideo Coins\n"
        "call ScenarioProbe.Ask ADShowNative 101\n"
        "call ScenarioProbe.Ask onVibrateShort y\n"
        "call ScenarioProbe.Say \"hello there\"\n"
        "expect call ADShowVideo Coins\n"
        "expect no-call ADShowVideo\n"
        "until calls 1 ADShowNative 101 within 0\n"
        "expect log hello\n");
    EXPECT_EQ(result.failed, 0) << out.str();
    std::vector<std::string> kept;
    // Joins method and argument so that one comparison covers what was kept and in which order.
    for (const auto& call : runner->host().Calls()) kept.push_back(call.method + " " + call.argument);
    EXPECT_EQ(kept, (std::vector<std::string>{"ADShowVideo Coins", "ADShowNative 101"}));
}

TEST_F(ScenarioRunnerTest, HostAnswersAndSentMessagesArriveAtTheStartOfTheNextFrame) {
    // Lines that start with `host` change the rules without running a frame, while `start`, `call`
    // and `send` take one each; the frame numbers beside the script depend on that. An answer is
    // due one frame after its call, so the call of frame 2 is answered in frame 3.
    auto result = Run(
        "host answer ADShowVideo callMsg ok {arg}\n"
        "start\n"                                        // frame 1
        "call ScenarioProbe.Ask ADShowVideo Coins\n"     // frame 2: the call
        "frames 1\n"                                     // frame 3: its answer
        "send callFail  no fill, {\"a\": 1}\n"           // frame 4
        "call ScenarioProbe.Ask onChannelInfo \"\"\n"    // frame 5: a default rule
        "call ScenarioProbe.Ask CustomizeImg 3\n"        // frame 6 (answers frame 5's call first)
        "host silent ADShowVideo\n"
        "call ScenarioProbe.Ask ADShowVideo Brawns\n"    // frame 7 (answers frame 6's call)
        "host reset\n"
        "call ScenarioProbe.Ask onChannelInfo \"\"\n"    // frame 8
        "frames 2\n");
    EXPECT_EQ(result.failed, 0) << out.str();
    // `{arg}` has become the argument of the call, and the spaces before the sent text are
    // dropped. The last two calls, made after `host silent` and after `host reset`, leave no entry
    // although two more frames run.
    EXPECT_EQ(delivered, (std::vector<Delivery>{{3, {"callMsg", "ok Coins"}},
                                                {4, {"callFail", "no fill, {\"a\": 1}"}},
                                                {6, {"callChannel", "{}"}},
                                                {7, {"callImgArr", "3_QNV_"}}}));
}

TEST_F(ScenarioRunnerTest, ReferencesReachFieldsElementsObjectsAndPaths) {
    // A reference can begin with a component type or with a path from the scene root, and can go
    // on through list elements into the fields of the object found there. With two ScenarioLeaf
    // components the active one wins, so its note reads `leaf`.
    auto result = Run(
        "start\n"
        "expect field ScenarioProbe.count 0\n"
        "expect field ScenarioProbe.speed 0.1\n"
        "expect field ScenarioProbe.ready true\n"
        "expect field ScenarioProbe.label two words\n"
        "expect field ScenarioProbe.values [1, 2]\n"
        "expect field ScenarioProbe.target Inner\n"
        "expect field ScenarioProbe.items[1] Item1\n"
        "expect field ScenarioProbe.items[0].note leaf\n"
        "expect field ScenarioLeaf.note leaf\n"  // the active one of the two
        "expect active ScenarioProbe.target false\n"
        "expect active /Probe/Inner false\n"
        "expect active /Probe/Item0 true\n"
        "expect active /Probe true\n"
        "expect active ScenarioProbe true\n");
    EXPECT_EQ(result.passed, 14) << out.str();
    EXPECT_EQ(result.failed, 0);
}

TEST_F(ScenarioRunnerTest, ReferencesThatNameNothingFailWithTheReason) {
    ExpectEachLineFails("start\n", {
        {"expect field Nothing.x 1", "there is no component type Nothing"},
        {"expect field ScenarioProbe.nope 1", "ScenarioProbe has no field nope"},
        {"expect field ScenarioProbe.items[5] x", "ScenarioProbe.items[5] is out of range: the list has 3 element(s)"},
        {"expect field ScenarioProbe.values[0] 1", "holds no object"},
        {"expect field ScenarioProbe.count[0] 1", "ScenarioProbe.count is not a list"},
        {"expect field ScenarioProbe..x 1", "is not a reference"},
        {"expect field ScenarioProbe.items[x] 1", "is not a reference"},
        {"expect active ScenarioProbe.items true", "ScenarioProbe.items is a list"},
        {"expect active ScenarioProbe.items[2] true", "ScenarioProbe.items[2] is not an object"},
        {"expect active ScenarioProbe.count true", "ScenarioProbe.count is a value, not an object"},
        {"expect active ScenarioProbe.items[0].note true", "is a value"},
        {"expect active /Probe/Missing true", "no object at /Probe/Missing"},
        {"expect active /Probe/Item0 maybe", "'maybe' is neither true nor false"},
        {"expect field /Probe 1", "not by a path"},
        {"call ScenarioProbe.Nope", "ScenarioProbe has no operation Nope"},
    });
    // The helper left its report in the stream. After ShowTarget both leaves are active, so the
    // type name that worked in the previous test has no single winner, and the check must fail
    // rather than pick one.
    out.str("");
    Run("call ScenarioProbe.ShowTarget\nexpect field ScenarioLeaf.note leaf\n");
    EXPECT_THAT(out.str(), HasSubstr("2 live ScenarioLeaf components (2 active): the reference is ambiguous"));
}

TEST_F(ScenarioRunnerTest, TapsPressesAndReleasesGoThroughThePointerSystem) {
    // The tap clicks Play once, giving 1. The two presses that follow stay down when the script
    // ends, so no further click is counted yet.
    auto result = Run(
        "start\n"
        "tap /UI/Play\n"
        "expect field ScenarioProbe.count 1\n"
        "press /UI/Gas\n"
        "press /UI/Play\n");
    EXPECT_EQ(result.failed, 0) << out.str();
    // Two fingers hold two buttons at once, as gas and steering are held while driving.
    auto pressed = [](const char* path) { return engine::GameObject::Find(path)->GetComponent<engine::Button>()->IsPressed(); };
    EXPECT_TRUE(pressed("/UI/Gas"));
    EXPECT_TRUE(pressed("/UI/Play"));

    // A click counts on release, not on press: letting go of Play takes count from 1 to 2, and
    // letting go of Gas from 2 to 102. This script relies on the fingers left down by the previous
    // one.
    out.str("");
    result = Run(
        "release /UI/Play\n"
        "expect field ScenarioProbe.count 2\n"
        "release /UI/Gas\n"
        "expect field ScenarioProbe.count 102\n"
        "expect text /UI/Label Hello world\n"
        "expect interactable /UI/Play true\n"
        "expect interactable /UI/Locked false\n");
    EXPECT_EQ(result.failed, 0) << out.str();
    EXPECT_FALSE(pressed("/UI/Gas"));
    EXPECT_FALSE(pressed("/UI/Play"));
}

TEST_F(ScenarioRunnerTest, PointerCommandsRefuseElementsAFingerCouldNotUse) {
    // The order of the cases matters: the check on count comes after the refused taps and presses,
    // and its reason, `is 0`, proves that none of them reached a listener.
    ExpectEachLineFails("start\n", {
        {"tap /UI/Locked", "/UI/Locked is not interactable"},
        {"press /UI/Hidden", "/UI/Hidden is inactive"},
        {"tap /UI/Covered", "/UI/Covered is covered by /UI/Cover at (1400, 150)"},
        {"release /UI/Label", "nothing takes the pointer at (200, 650), the centre of /UI/Label"},
        {"tap /Probe", "/Probe is not a UI element"},
        {"tap ScenarioProbe.items[2]", "is not an object"},
        {"expect field ScenarioProbe.count 1", "ScenarioProbe.count is 0"},  // nothing was clicked
        {"expect text /UI/Label Hello", "/UI/Label shows 'Hello world'"},
        {"expect text /UI/Play Play", "/UI/Play has no text element"},
        {"expect interactable /UI/Label true", "/UI/Label is no button"},
        {"expect interactable /UI/Locked true", "/UI/Locked is not interactable"},
    });
}

TEST_F(ScenarioRunnerTest, CallsRunTheOperationAndFailWhenItCannotRun) {
    // The two calls in the prefix leave 5 - 2 = 3, which also shows that a negative number is
    // accepted. The last case reads 3, so the refused calls before it changed nothing.
    ExpectEachLineFails("start\ncall ScenarioProbe.Add 5\ncall ScenarioProbe.Add -2\n", {
        {"call ScenarioProbe.Add five", "ScenarioProbe.Add failed: not an integer: five"},
        {"call ScenarioProbe.Add", "ScenarioProbe.Add takes 1 argument(s), got 0"},
        {"call ScenarioProbe.Fail", "ScenarioProbe.Fail failed: broken on purpose"},
        {"call ScenarioProbe", "names no operation"},
        {"expect field ScenarioProbe.count 4", "ScenarioProbe.count is 3"},
    });
}

TEST_F(ScenarioRunnerTest, UntilRunsFramesUntilTheCheckHoldsOrTheTimeIsUp) {
    // The check is tried before any frame runs and again after each one, so `until` stops exactly
    // at 30 instead of overshooting. At 60 frames a second, 0.5 seconds are 30 more frames, hence
    // the 60 in the message.
    auto result = Run(
        "start\n"
        "until field ScenarioProbe.frames 30 within 1\n"
        "expect field ScenarioProbe.frames 30\n"  // stopped on the frame it held
        "until field ScenarioProbe.frames 30\n"   // holds already: no frame
        "expect field ScenarioProbe.frames 30\n"
        "until field ScenarioProbe.frames 1000 within 0.5\n"
        "until field Later.x 1 within 0.1\n"
        "until field ScenarioProbe.frames 1 within -1\n");
    // An `until` that succeeds is not a pass in the tally; the two passes come from the `expect`
    // lines.
    EXPECT_EQ(result.passed, 2);
    auto lines = OutputLines();
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_THAT(lines[0], HasSubstr("-- not within 0.5 s: ScenarioProbe.frames is 60"));
    // What the check looks at may appear later, so a reference that names nothing waits too.
    EXPECT_THAT(lines[1], HasSubstr("-- not within 0.1 s: there is no component type Later"));
    EXPECT_THAT(lines[2], HasSubstr("negative"));
}

TEST_F(ScenarioRunnerTest, PreferencesAreStoredAndComparedAsText) {
    // No `start` is needed: the store works before the game boots, so a script can prepare saved
    // values first. Spaces at the end of a line are not part of the text, in the stored value or
    // in the expected one.
    auto result = Run(
        "pref TestCoins int 30\n"
        "pref GameMusicValue float 0.1\n"
        "pref \"Agree to the privacy policy\" text Agreed, twice  \n"
        "pref Empty text\n"
        "expect pref TestCoins 30\n"
        "expect pref GameMusicValue 0.1\n"
        "expect pref \"Agree to the privacy policy\" Agreed, twice  \n"
        "expect pref Missing none\n"
        "pref Bad int x\n"
        "pref Bad bool 1\n"
        "expect pref TestCoins 31\n");
    EXPECT_EQ(result.passed, 4);
    EXPECT_EQ(engine.prefs().GetFloat("GameMusicValue"), 0.1f);
    // The fallback `?` tells a key stored with empty text from a key that was never stored.
    EXPECT_EQ(engine.prefs().GetString("Empty", "?"), "");
    // Each `pref` line must leave the store saved, so that nothing is pending when the script
    // ends.
    EXPECT_FALSE(engine.prefs().HasUnsavedChanges());
    auto lines = OutputLines();
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_THAT(lines[0], HasSubstr("'x' is not an integer"));
    EXPECT_THAT(lines[1], HasSubstr("expected: pref KEY int N | float X | text rest"));
    EXPECT_THAT(lines[2], HasSubstr("the stored value is 30"));
}

TEST_F(ScenarioRunnerTest, LogChecksLookOnlyAtLinesSinceStartAndTimescaleAtTheEngine) {
    // The runner already exists here, so this line shows that collecting begins at the `start`
    // command and not when the runner is made.
    engine::Log::Info("written before start");
    // Log checks look for part of a line and have no mark that moves on: `hello there` has already
    // been matched once, yet the later `no-log hello` still finds it and fails. Host call checks
    // differ in this.
    auto result = Run(
        "start\n"
        "call ScenarioProbe.Say \"hello there\"\n"
        "expect log hello there\n"
        "expect no-log written before start\n"
        "expect timescale 1\n"
        "call ScenarioProbe.Slow\n"
        "expect timescale 0.5\n"
        "expect no-log hello\n"
        "expect log goodbye\n");
    EXPECT_EQ(result.passed, 4);
    auto lines = OutputLines();
    ASSERT_EQ(lines.size(), 3u) << out.str();
    EXPECT_THAT(lines[0], HasSubstr("logged: hello there"));
    EXPECT_THAT(lines[1], HasSubstr("no log line contains 'goodbye'"));
}

TEST_F(ScenarioRunnerTest, SetsTheRunConditionsAndTheClockFollowsTheFrames) {
    // These hold before any script has run, so they come from making the runner and give each run
    // the same starting point.
    EXPECT_TRUE(engine.developerMode);
    EXPECT_EQ(engine.Service<engine::SystemLanguage>().language(), engine::Language::English);
    auto& clock = engine.Service<engine::Clock>();
    EXPECT_EQ(clock.Now().ToText(), "2026-01-01 09:00:00");

    // `start` and `frames 59` make 60 frames, which is one second; the 59 seconds added by hand
    // complete the minute.
    auto result = Run(
        "language chinese\n"
        "start\n"        // one frame
        "frames 59\n"    // one second in all
        "clock advance 59\n");
    EXPECT_EQ(result.failed, 0) << out.str();
    EXPECT_EQ(clock.Now().ToText(), "2026-01-01 09:01:00");
    EXPECT_EQ(engine.Service<engine::SystemLanguage>().language(), engine::Language::Chinese);

    out.str("");
    // One second of frames crosses midnight and the end of February. The seed comes last, so no
    // frame can draw a number before the comparison below does.
    Run("clock 2026-02-28 23:59:59\nrun 1\nseed 7\n");
    EXPECT_EQ(clock.Now().ToText(), "2026-03-01 00:00:00");
    // A generator made with the same seed must give the same first value, which shows that the
    // command reseeds the engine's own generator.
    engine::Random seven(7);
    EXPECT_EQ(engine.random().Range(0, 1000000), seven.Range(0, 1000000));

    out.str("");
    ExpectEachLineFails("", {{"clock 2026-02-29 00:00:00", "is not a date and time"},
                             {"clock advance soon", "is not a number of seconds"},
                             {"language klingon", "expected: language chinese|english"},
                             {"screen 0 1080", "positive size"}});
}

TEST_F(ScenarioRunnerTest, LevelAndPanelChecksAskTheGameProbes) {
    // The runner has no probes yet, so both checks must fail with a reason instead of calling an
    // empty function.
    ExpectEachLineFails("", {{"expect level 2", "the chosen level is not available yet"},
                             {"expect panel MainPanel shown", "the panel manager is not available yet"}});
    // The level and panel probes are passed in that order. An exception thrown by a probe becomes
    // the reason of that one line, and the checks after it still run.
    MakeRunner(false, {[](engine::Engine&) { return 2; }, [](engine::Engine&, const std::string& type) {
                           if (type == "Broken") throw std::runtime_error("no manager here");
                           return type == "MainPanel" ? game::PanelState::Shown : game::PanelState::Absent;
                       }});
    out.str("");
    auto result = Run(
        "expect level 2\n"
        "expect panel MainPanel shown\n"
        "expect panel LevelPanel absent\n"
        "expect level 3\n"
        "expect panel MainPanel hidden\n"
        "expect panel Broken shown\n"
        "expect panel MainPanel gone\n");
    EXPECT_EQ(result.passed, 3);
    auto lines = OutputLines();
    ASSERT_EQ(lines.size(), 5u) << out.str();
    EXPECT_THAT(lines[0], HasSubstr("-- the chosen level is 2"));
    EXPECT_THAT(lines[1], HasSubstr("-- MainPanel is shown"));
    EXPECT_THAT(lines[2], HasSubstr("-- no manager here"));
    EXPECT_THAT(lines[3], HasSubstr("-- expected: panel Type shown|hidden|absent"));
}

TEST_F(ScenarioRunnerTest, VerboseRunsShowHostTrafficAndTheLog) {
    // Replaces the quiet runner made by the constructor before anything has run on the engine.
    MakeRunner(true);
    Run("host answer ADShowVideo callMsg ok\n"
        "start\n"
        "call ScenarioProbe.Ask ADShowVideo Coins\n"
        "call ScenarioProbe.Say hi\n");
    std::string text = out.str();
    EXPECT_THAT(text, HasSubstr("host call ADShowVideo Coins\n"));
    EXPECT_THAT(text, HasSubstr("host message callMsg ok\n"));
    EXPECT_THAT(text, HasSubstr("log info: hi\n"));
    // The answer belongs to the frame after the call, so it must also appear later in the output.
    EXPECT_LT(text.find("host call ADShowVideo"), text.find("host message callMsg"));
}

}  // namespace
