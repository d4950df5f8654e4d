#pragma once
// The headless scenario runner: plays a ScenarioScript against the real game, one line at a time,
// and prints "FAIL line N: <the line> -- <why>" for each failed check and "N passed, M failed" at
// the end. The script language is described in tests/scenarios/README.md.
//
// The runner owns the frame loop while it runs: frames of exactly 1/60 s of real time, the local
// clock moved on by the same 1/60 s before each frame, the scripted host as the game's host, and
// at the start of every frame (before any other frame-start hook) the host's due answers and the
// script's own `send` and `call` are handed over.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/host/HostInbox.h"
#include "engine/host/ScriptedHost.h"
#include "engine/platform/RunLoop.h"
#include "game/runner/ScenarioScript.h"

namespace engine {
class Component;
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class Autopilot;

enum class PanelState { Shown, Hidden, Absent };

// Questions about game state that live in game modules the runner does not know. Each may throw
// std::runtime_error to say it cannot answer (the check then fails with that text); an empty
// function fails the check with "not available yet".
struct ScenarioProbes {
    std::function<int(engine::Engine&)> chosenLevel;
    std::function<PanelState(engine::Engine&, const std::string& panelType)> panel;
};

struct ScenarioOptions {
    bool verbose = false;
    ScenarioProbes probes;
    // What `start` does before its first frame; game::Boot when empty.
    std::function<void(engine::Engine&)> boot;
    // Hands one host message to the game; HostDelivery::Deliver (the receiver) when empty.
    std::function<void(const engine::HostMessage&)> deliver;
    // Real seconds per frame. Scripts are written against 1/60; long test drives may take frames
    // of one physics step, which plays the same game in fewer frames.
    float frameSeconds = 1.0f / 60.0f;
    // The preference store the runner opens once its log sink is in place, so that what opening
    // it logs (a damaged store moved aside) can be checked. Empty: the caller gives the engine
    // its store.
    std::filesystem::path prefs;
};

struct ScenarioResult {
    int passed = 0;
    int failed = 0;
};

class ScenarioRunner {
public:
    static constexpr float kFrameSeconds = engine::kFrameSeconds;  // unless the options say otherwise

    // Puts the engine into the runner's conditions: developer mode, English, the clock at
    // 2026-01-01 09:00:00, random seed 1, and opens options.prefs when given.
    ScenarioRunner(engine::Engine& engine, std::ostream& out, ScenarioOptions options = {});
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    ScenarioResult Run(const ScenarioScript& script);
    // The loop the script's frames run in: a view that shows them sets its output and pace.
    engine::RunLoop& loop() { return loop_; }

    engine::ScriptedHost& host() { return host_; }

private:
    struct Verdict {
        bool holds = false;
        std::string why;
    };
    using Check = std::function<Verdict()>;
    struct PendingCall {
        engine::Ref<engine::Component> target;
        std::string operation;
        std::vector<std::string> args;
        std::string label;
    };

    // Learns from the script which log fragments and host methods its checks ask about, so that
    // only those are kept while it runs.
    void NoteWhatChecksNeed(const ScenarioScript& script);
    void Execute(const ScenarioLine& line);
    void Language(const ScenarioLine& line);
    void SetClock(const ScenarioLine& line);
    void Pref(const ScenarioLine& line);
    void Screen(const ScenarioLine& line);
    void Host(const ScenarioLine& line);
    void Start(const ScenarioLine& line);
    void Send(const ScenarioLine& line);
    void Call(const ScenarioLine& line);
    void Pointer(const ScenarioLine& line);
    void Key(const ScenarioLine& line);
    void Visit(const ScenarioLine& line);
    int FreePointerId() const;
    void Until(const ScenarioLine& line);
    void Expect(const ScenarioLine& line);

    // Builds the check that starts at word `first`; throws on a malformed check.
    Check ParseCheck(const ScenarioLine& line, size_t first);
    Check CallCheck(const std::string& method, std::optional<std::string> argument);
    Check NoCallCheck(const std::string& method, std::optional<std::string> argument);
    Check CallsCheck(int count, const std::string& method, std::optional<std::string> argument);

    void RequireStarted(const ScenarioLine& line) const;
    void RunFrames(long long count);
    void RunFrame();
    void FrameStart();
    void Deliver(const engine::HostMessage& message);
    void Print(const std::string& text);

    engine::Engine& engine_;
    std::ostream& out_;
    ScenarioOptions options_;
    engine::ScriptedHost host_;
    engine::HostInbox inbox_;
    engine::RunLoop loop_;
    int frameStartSystem_ = 0;
    int logSink_ = 0;
    std::mutex outMutex_;

    bool started_ = false;
    size_t callsAtStart_ = 0;
    size_t callCursor_ = 0;  // host calls before this index are behind the last matched `expect call`
    std::set<std::string, std::less<>> checkedMethods_;  // host calls of other methods are not kept
    // What `log` and `no-log` checks can ask about: the lines written while the runner opened the
    // store, and since `start` the first line holding each fragment the script looks for.
    mutable std::mutex logMutex_;
    bool openingStore_ = false;
    bool logging_ = false;
    std::vector<std::string> openingLines_;
    std::map<std::string, std::optional<std::string>, std::less<>> firstLineWith_;

    std::vector<std::pair<engine::Ref<engine::GameObject>, int>> heldPointers_;  // pressed, not yet released
    std::optional<engine::HostMessage> pendingSend_;
    std::optional<PendingCall> pendingCall_;
    std::unique_ptr<Autopilot> autopilot_;
    std::string pendingCallError_;

    ScenarioResult result_;
};

}  // namespace game
