/*
 * Carries out a scenario script line by line against the engine, with a fixed frame length, a set
 * clock and seed, null audio and a scripted host in place of the real one. Run first collects what
 * the checks will ask about, then gives each line to Execute, and a line that throws is reported
 * and counted while the script goes on. Messages and operation calls wait in pending slots until
 * FrameStart takes them up inside the next frame. Checks are parsed into closures that `expect`
 * evaluates once and `until` evaluates between frames. They share the host's call record and a
 * cursor into it, so the order of checks matters.
 */
#include "game/runner/ScenarioRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/audio/AudioService.h"
#include "engine/canvas/PointerSystem.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Preferences.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/SystemLanguage.h"
#include "game/Boot.h"
#include "game/host/HostBridge.h"
#include "game/host/HostDelivery.h"
#include "game/level/Autopilot.h"
#include "game/runner/ScenarioReference.h"

namespace game {
namespace {

// A line that cannot be carried out, or a check that does not hold.
struct LineFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const std::string kNotAvailable = "not available yet";

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    // Text of nothing but spaces and tabs has to leave here, since substr would throw on a start
    // at npos.
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// The whole text must be the number: "12x" stops early, and a value outside the range of T sets
// ec. `what` completes the message, as in "'x' is not a seed".
template <class T>
T ParseNumber(const std::string& text, const char* what) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw LineFailure("'" + text + "' is not " + what);
    // from_chars accepts "inf" and "nan" for floating types. NaN would slip past tests such as
    // `seconds < 0` and then reach the conversion to a frame count.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) throw LineFailure("'" + text + "' is not " + what);
    }
    return value;
}

bool ParseBool(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    throw LineFailure("'" + text + "' is neither true nor false");
}

// The word count a command takes; `rest` commands take words up to their rest.
void WordCount(const ScenarioLine& line, size_t words, const char* form) {
    // The line's own parse error is the better explanation when words may be missing because of
    // it. With too many words the expected form says more.
    if (!line.error.empty() && line.size() <= words) throw LineFailure(line.error);
    if (line.size() != words) throw LineFailure(std::string("expected: ") + form);
}

// A parse error counts here only when required words are missing; with enough of them it is passed
// over. Commands that must refuse it have to look at line.error themselves, as Call does.
void AtLeast(const ScenarioLine& line, size_t words, const char* form) {
    if (line.size() < words) throw LineFailure(line.error.empty() ? std::string("expected: ") + form : line.error);
}

// Writes a stored value the way a script spells it, so int 5 is "5". A key without a type takes
// the Text branch, where HasKey tells a missing key, given as nullopt, from stored text.
std::optional<std::string> PrefText(const engine::Preferences& prefs, const std::string& key) {
    switch (prefs.TypeOf(key).value_or(engine::PrefType::Text)) {
        case engine::PrefType::Int: return std::to_string(prefs.GetInt(key));
        case engine::PrefType::Float: return engine::NumberToText(prefs.GetFloat(key));
        case engine::PrefType::Text: break;
    }
    if (!prefs.HasKey(key)) return std::nullopt;
    return prefs.GetString(key);
}

std::string CallText(const engine::ScriptedHostCall& call) { return call.method + "(" + call.argument + ")"; }

// No argument accepts the method with whatever it was given, while an empty argument accepts just
// a call whose argument is empty.
bool Matches(const engine::ScriptedHostCall& call, const std::string& method, const std::optional<std::string>& argument) {
    return call.method == method && (!argument || call.argument == *argument);
}

std::string Wanted(const std::string& method, const std::optional<std::string>& argument) {
    return argument ? method + "(" + *argument + ")" : method;
}

}  // namespace

ScenarioRunner::ScenarioRunner(engine::Engine& engine, std::ostream& out, ScenarioOptions options)
    : engine_(engine), out_(out), options_(std::move(options)), loop_(engine) {
    loop_.fixedSeconds = options_.frameSeconds;
    // The game's clock moves by the simulated time of the tick, so dates and waits in the game
    // follow the frames and not the time the run really takes.
    loop_.beforeTick = [this](float seconds) { engine_.Service<engine::Clock>().Advance(seconds); };
    engine_.developerMode = true;
    engine_.random().Seed(1);
    engine_.Service<engine::SystemLanguage>().Set(engine::Language::English);
    engine_.Service<engine::Clock>().Set({2026, 1, 1, 9, 0, 0});
    engine_.Service<engine::Screen>().Set(1920, 1080);
    engine_.Service<engine::AudioService>().UseNull();
    // host_ belongs to this runner and is only lent to the bridge; the destructor takes it back.
    engine_.Service<HostBridge>().activity = &host_;
    logSink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        {
            // The lock ends with this block, before Print takes outMutex_, so the sink does not
            // hold both mutexes at once.
            std::lock_guard lock(logMutex_);
            if (openingStore_) {
                // While the store opens no script has been read and no fragment is known, so these
                // lines are kept whole for later checks.
                openingLines_.emplace_back(text);
            } else if (logging_) {
                // After start the log itself is not stored, just the first line that contains each
                // fragment a check asks about. That is enough for both `log` and `no-log`, and a
                // long run does not pile up text.
                for (auto& [fragment, first] : firstLineWith_)
                    if (!first && text.find(fragment) != std::string_view::npos) first = std::string(text);
            }
        }
        if (options_.verbose) Print(std::string("log ") + engine::LogLevelName(level) + ": " + std::string(text));
    });
    if (options_.verbose) host_.onCall = [this](const engine::ScriptedHostCall& call) {
        Print("host call " + call.method + " " + call.argument);
    };
    frameStartSystem_ = engine_.AddSystem(engine::FrameSystem::ScriptedCommands, [this] { FrameStart(); });
    if (!options_.prefs.empty()) {
        {
            // The sink locks logMutex_ too, so the lock is let go before the store opens and can
            // log. It is taken again to clear the flag.
            std::lock_guard lock(logMutex_);
            openingStore_ = true;
        }
        engine_.SetPreferences(std::make_unique<engine::Preferences>(options_.prefs));
        std::lock_guard lock(logMutex_);
        openingStore_ = false;
    }
}

// The bridge, the frame system, the log sink and the host callbacks hold pointers into this
// object, and the engine may outlive it. The bridge is cleared only if it still points at this
// host, so an activity set later by someone else stays.
ScenarioRunner::~ScenarioRunner() {
    if (auto* bridge = engine_.FindService<HostBridge>(); bridge && bridge->activity == &host_) bridge->activity = nullptr;
    engine_.RemoveSystem(frameStartSystem_);
    engine::Log::RemoveSink(logSink_);
    host_.onCall = nullptr;
    host_.keepCall = nullptr;
}

// Verbose log lines arrive here through the sink as well; the mutex keeps lines from mixing.
void ScenarioRunner::Print(const std::string& text) {
    std::lock_guard lock(outMutex_);
    out_ << text << '\n';
}

// Clears the counts but not the started game, the call cursor or the noted log lines, so a second
// script on the same runner continues where the first ended.
ScenarioResult ScenarioRunner::Run(const ScenarioScript& script) {
    result_ = {};
    NoteWhatChecksNeed(script);
    for (const ScenarioLine& line : script.lines) {
        try {
            Execute(line);
        } catch (const std::exception& e) {
            // Any failing line counts as failed, but passes are counted by `expect` alone. Two
            // good expects, one good `until` and one bad command print "2 passed, 1 failed".
            ++result_.failed;
            Print("FAIL line " + std::to_string(line.number) + ": " + Trim(line.text) + " -- " + e.what());
        }
    }
    Print(std::to_string(result_.passed) + " passed, " + std::to_string(result_.failed) + " failed");
    out_.flush();
    return result_;
}

// Runs before the first line because calls and log lines are noted as they happen: a method or
// fragment first heard of at its check would already have been missed.
void ScenarioRunner::NoteWhatChecksNeed(const ScenarioScript& script) {
    for (const ScenarioLine& line : script.lines) {
        if (line.size() < 3 || (line.word(0) != "expect" && line.word(0) != "until")) continue;
        // `until CHECK within SECONDS` checks what comes before "within".
        const size_t n = line.size();
        // The fragment must come out exactly as ParseCheck will see it, since the log check looks
        // it up by the full string. "until log saved within 5" has five words, and cutting at word
        // 3 leaves the fragment "saved".
        const ScenarioLine check = line.word(0) == "until" && n >= 4 && line.word(n - 2) == "within" ? line.Before(n - 2) : line;
        if (check.size() < 3) continue;
        const std::string& kind = check.word(1);
        if (kind == "call" || kind == "no-call") {
            checkedMethods_.insert(check.word(2));
        } else if (kind == "calls" && check.size() >= 4) {
            // The count stands between the kind and the method here, which moves the method to
            // word 3.
            checkedMethods_.insert(check.word(3));
        } else if (kind == "log" || kind == "no-log") {
            std::lock_guard lock(logMutex_);
            // An entry that exists is left alone, so a fragment used twice, or again in a later
            // script, keeps the line already found.
            firstLineWith_.try_emplace(check.RestAfter(1));
        }
    }
    host_.keepCall = [this](const std::string& method) { return checkedMethods_.contains(method); };
}

void ScenarioRunner::Execute(const ScenarioLine& line) {
    // With no words there is no command to name, so the parse error is all there is to report.
    if (line.words.empty()) throw LineFailure(line.error);
    const std::string& command = line.word(0);
    if (command == "expect") return Expect(line);
    if (command == "until") return Until(line);
    if (command == "language") return Language(line);
    if (command == "clock") return SetClock(line);
    if (command == "pref") return Pref(line);
    if (command == "screen") return Screen(line);
    if (command == "host") return Host(line);
    if (command == "start") return Start(line);
    if (command == "send") return Send(line);
    if (command == "call") return Call(line);
    if (command == "key") return Key(line);
    if (command == "tap" || command == "press" || command == "release") return Pointer(line);
    if (command == "seed") {
        WordCount(line, 2, "seed N");
        engine_.random().Seed(ParseNumber<std::uint32_t>(line.word(1), "a seed"));
        return;
    }
    if (command == "run") {
        WordCount(line, 2, "run SECONDS");
        RequireStarted(line);
        double seconds = ParseNumber<double>(line.word(1), "a number of seconds");
        if (seconds < 0) throw LineFailure("cannot run for a negative time");
        // Rounded to the nearest whole frame: with frames of 0.02 s, "run 1" gives 50 frames and
        // "run 0.005" gives none.
        return RunFrames(std::llround(seconds / options_.frameSeconds));
    }
    if (command == "frames") {
        WordCount(line, 2, "frames N");
        RequireStarted(line);
        long long count = ParseNumber<long long>(line.word(1), "a frame count");
        if (count < 0) throw LineFailure("cannot run a negative number of frames");
        return RunFrames(count);
    }
    if (command == "visit") return Visit(line);
    if (command == "autopilot") {
        WordCount(line, 2, "autopilot on|off");
        if (line.word(1) != "on" && line.word(1) != "off") throw LineFailure("expected: autopilot on|off");
        // It waits for a vehicle and the heads-up panel by itself, so it may be switched on early.
        if (!autopilot_) autopilot_ = std::make_unique<Autopilot>(engine_);
        // The autopilot is made at its first mention and then kept, so "off" switches it off
        // without destroying it.
        autopilot_->SetOn(line.word(1) == "on");
        return;
    }
    throw LineFailure("unknown command '" + command + "'");
}

// ---- set-up -----------------------------------------------------------------------------------------

void ScenarioRunner::Language(const ScenarioLine& line) {
    // Like the other set-up commands for clock, preferences, screen and host, this needs no start
    // and runs no frame; the service is changed on the spot.
    WordCount(line, 2, "language chinese|english");
    auto& language = engine_.Service<engine::SystemLanguage>();
    if (line.word(1) == "chinese")
        language.Set(engine::Language::Chinese);
    else if (line.word(1) == "english")
        language.Set(engine::Language::English);
    else
        throw LineFailure("expected: language chinese|english");
}

void ScenarioRunner::SetClock(const ScenarioLine& line) {
    auto& clock = engine_.Service<engine::Clock>();
    // Tested before the date form because both have three words, and "advance 60" would otherwise
    // be parsed as a date and time.
    if (line.size() >= 2 && line.word(1) == "advance") {
        WordCount(line, 3, "clock advance SECONDS");
        clock.Advance(ParseNumber<double>(line.word(2), "a number of seconds"));
        return;
    }
    WordCount(line, 3, "clock YYYY-MM-DD HH:MM:SS");
    // Date and time are separate words on the line and are joined again with one space for the
    // parser.
    auto when = engine::LocalDateTime::Parse(line.word(1) + " " + line.word(2));
    if (!when) throw LineFailure("'" + line.word(1) + " " + line.word(2) + "' is not a date and time");
    clock.Set(*when);
}

void ScenarioRunner::Pref(const ScenarioLine& line) {
    AtLeast(line, 3, "pref KEY int N | float X | text rest");
    const std::string& key = line.word(1);
    const std::string& type = line.word(2);
    auto& prefs = engine_.prefs();
    if (type == "text") {
        // Text takes the rest of the line, so "pref title text Big red car" stores all three
        // words. The number forms demand exactly four words instead.
        prefs.SetString(key, line.RestAfter(2));
    } else if (type == "int") {
        WordCount(line, 4, "pref KEY int N");
        prefs.SetInt(key, ParseNumber<int>(line.word(3), "an integer"));
    } else if (type == "float") {
        WordCount(line, 4, "pref KEY float X");
        prefs.SetFloat(key, ParseNumber<float>(line.word(3), "a number"));
    } else {
        throw LineFailure("expected: pref KEY int N | float X | text rest");
    }
    // Reached only after a value was set; a bad type or number has thrown before this and nothing
    // is saved.
    prefs.Save();
}

void ScenarioRunner::Screen(const ScenarioLine& line) {
    WordCount(line, 3, "screen W H");
    int width = ParseNumber<int>(line.word(1), "a width");
    int height = ParseNumber<int>(line.word(2), "a height");
    if (width <= 0 || height <= 0) throw LineFailure("the screen needs a positive size");
    engine_.Service<engine::Screen>().Set(width, height);
}

void ScenarioRunner::Host(const ScenarioLine& line) {
    AtLeast(line, 2, "host answer METHOD MESSAGE rest | host silent METHOD | host reset");
    const std::string& what = line.word(1);
    if (what == "answer") {
        // Four words are enough, as the rest after MESSAGE may be empty.
        AtLeast(line, 4, "host answer METHOD MESSAGE rest");
        host_.Answer(line.word(2), line.word(3), line.RestAfter(3));
    } else if (what == "silent") {
        WordCount(line, 3, "host silent METHOD");
        host_.Silent(line.word(2));
    } else if (what == "reset") {
        WordCount(line, 2, "host reset");
        host_.Reset();
    } else {
        throw LineFailure("expected: host answer METHOD MESSAGE rest | host silent METHOD | host reset");
    }
}

// ---- running ----------------------------------------------------------------------------------------

void ScenarioRunner::RequireStarted(const ScenarioLine& line) const {
    // Guards the commands that run frames, which would otherwise tick an engine that has not
    // booted.
    if (!started_) throw LineFailure("the game has not started: put 'start' before " + line.word(0));
}

void ScenarioRunner::Start(const ScenarioLine& line) {
    WordCount(line, 1, "start");
    if (started_) throw LineFailure("the game has already started");
    // Set before booting, so a boot that fails is not tried a second time on a half-built engine;
    // another `start` is refused.
    started_ = true;
    // Both marks skip calls made before the start. callsAtStart_ then stays put for `calls N`,
    // while callCursor_ moves on with each matched `call`.
    callsAtStart_ = callCursor_ = host_.Calls().size();
    {
        std::lock_guard lock(logMutex_);
        // Switched on ahead of the boot so that lines logged while booting can satisfy a check.
        logging_ = true;
    }
    try {
        if (options_.boot)
            options_.boot(engine_);
        else
            Boot(engine_);
    } catch (const std::exception& e) {
        throw LineFailure(std::string("the game did not boot: ") + e.what());
    }
    // The first scene is in place at the end of the boot frame.
    RunFrame();
}

void ScenarioRunner::RunFrames(long long count) {
    for (long long i = 0; i < count; ++i) RunFrame();
}

void ScenarioRunner::RunFrame() { loop_.Frame(); }

// Runs inside the frame as the ScriptedCommands system. The host gets the frame number and the
// inbox first, then a sent message joins the inbox behind whatever is there, and all of it is
// delivered before a pending operation is invoked. An operation therefore sees the effects of
// messages from its own frame.
void ScenarioRunner::FrameStart() {
    host_.BeginFrame(static_cast<std::uint64_t>(engine_.time().frameCount), inbox_);
    if (pendingSend_) {
        inbox_.Post(std::move(pendingSend_->name), std::move(pendingSend_->payload));
        pendingSend_.reset();
    }
    for (auto& message : inbox_.TakeAll()) Deliver(message);
    if (pendingCall_) {
        // Moved out and cleared before the call, so an operation that throws is not invoked again
        // in the next frame.
        PendingCall call = std::move(*pendingCall_);
        pendingCall_.reset();
        try {
            // The target was alive when the line was read, but a message delivered just above may
            // have destroyed it.
            if (!call.target) throw std::runtime_error(call.label + " is gone");
            engine::InvokeOperation(call.target.Get(), call.operation, call.args);
        } catch (const std::exception& e) {
            // Kept as text so the exception does not unwind through the frame loop; Call turns it
            // into a failed line once the frame is over.
            pendingCallError_ = e.what();
        }
    }
}

void ScenarioRunner::Deliver(const engine::HostMessage& message) {
    if (options_.verbose) Print("host message " + message.name + " " + message.payload);
    // A deliver function in the options replaces the game's own delivery completely; a message
    // does not go to both.
    if (!options_.deliver) return HostDelivery::Deliver(message);
    engine::Guarded([&] { return "host message " + message.name; }, [&] { options_.deliver(message); });
}

void ScenarioRunner::Send(const ScenarioLine& line) {
    AtLeast(line, 2, "send MESSAGE rest");
    RequireStarted(line);
    // One slot is enough, because the frame run right after this takes the message before another
    // line can be read.
    pendingSend_ = engine::HostMessage{line.word(1), line.RestAfter(1)};
    RunFrame();
}

void ScenarioRunner::Call(const ScenarioLine& line) {
    AtLeast(line, 2, "call Type.Operation [args]");
    // Arguments are separate words here, so a line that did not parse fully is refused instead of
    // calling with some of them missing.
    if (!line.error.empty()) throw LineFailure(line.error);
    RequireStarted(line);
    OperationTarget target;
    try {
        target = ResolveOperation(engine_, line.word(1));
    } catch (const ReferenceError& e) {
        throw LineFailure(e.what());
    }
    // Needs no null check: ResolveOperation has just found this operation on this component in the
    // same registry.
    const engine::OperationInfo* info = engine::Registry::Instance().Of(target.component)->FindOperation(target.operation);
    std::vector<std::string> args;
    for (size_t i = 2; i < line.size(); ++i) args.push_back(line.word(i));
    // Compared before anything is queued, so a wrong number of arguments costs no frame and
    // changes nothing in the game.
    if (static_cast<int>(args.size()) != info->arity)
        throw LineFailure(line.word(1) + " takes " + std::to_string(info->arity) + " argument(s), got " +
                          std::to_string(args.size()));
    pendingCall_ = PendingCall{target.component, target.operation, std::move(args), line.word(1)};
    // Without this, the error of an earlier failed call would also fail this one.
    pendingCallError_.clear();
    RunFrame();
    if (!pendingCallError_.empty()) throw LineFailure(line.word(1) + " failed: " + pendingCallError_);
}

// Acts as a finger at the element's centre, not as a direct click: an element that is inactive,
// not interactable or covered fails the line, as a player could not press it either. An element
// without a Selectable is let through to the pointer test.
void ScenarioRunner::Pointer(const ScenarioLine& line) {
    WordCount(line, 2, "tap|press|release REF");
    RequireStarted(line);
    const std::string& action = line.word(0);
    const std::string& reference = line.word(1);
    engine::GameObject* element = nullptr;
    try {
        element = ResolveGameObject(engine_, reference);
    } catch (const ReferenceError& e) {
        throw LineFailure(e.what());
    }
    if (!element->activeInHierarchy()) throw LineFailure(reference + " is inactive");
    if (auto* selectable = element->GetComponent<engine::Selectable>(); selectable && !selectable->IsInteractable())
        throw LineFailure(reference + " is not interactable");
    engine::RectTransform* rect = element->rectTransform();
    if (!rect) throw LineFailure(reference + " is not a UI element");
    engine::Vec2 point = engine::ScreenCenterOf(rect);
    engine::GameObject* topmost = engine::TopmostAt(point);
    std::string at = "(" + engine::NumberToText(point.x) + ", " + engine::NumberToText(point.y) + ")";
    if (!topmost) throw LineFailure("nothing takes the pointer at " + at + ", the centre of " + reference);
    // A hit on something below the element in the hierarchy, such as the label of a button, counts
    // as a hit on the element.
    if (!topmost->transform()->IsChildOf(element->transform()))
        throw LineFailure(reference + " is covered by " + topmost->Path() + " at " + at);

    // A finger per held element, so a held button stays held while others are tapped.
    auto held = std::find_if(heldPointers_.begin(), heldPointers_.end(),
                             [&](const auto& entry) { return entry.first.Get() == element; });
    // With A pressed on finger 0, a tap on B gets finger 1, and a later release of A finds finger
    // 0 again.
    int pointerId = held != heldPointers_.end() ? held->second : FreePointerId();
    auto& input = engine_.Service<engine::Input>();
    // The two conditions overlap for a tap, which queues down and then up before one frame. A
    // press queues just the down and a release just the up.
    if (action != "release") input.QueuePointerDown(pointerId, point);
    if (action != "press") input.QueuePointerUp(pointerId, point);
    // Pressing an element that is already held reuses its finger and adds no second entry, so one
    // release is enough to forget it.
    if (action == "press" && held == heldPointers_.end()) heldPointers_.emplace_back(element, pointerId);
    if (action == "release" && held != heldPointers_.end()) heldPointers_.erase(held);
    RunFrame();
}

int ScenarioRunner::FreePointerId() const {
    // Takes the lowest number not in use: with fingers 0 and 2 held it gives 1. The loop ends
    // because the held list is finite.
    for (int id = 0;; ++id) {
        bool used = std::any_of(heldPointers_.begin(), heldPointers_.end(), [&](const auto& e) { return e.second == id; });
        if (!used) return id;
    }
}

void ScenarioRunner::Visit(const ScenarioLine& line) {
    WordCount(line, 2, "visit TAG");
    RequireStarted(line);
    const std::string& tag = line.word(1);
    engine::GameObject* vehicle = Autopilot::PlayerVehicle();
    if (!vehicle) throw LineFailure("there is no active player vehicle to move");
    engine::Vec3 from = vehicle->transform()->position();
    std::optional<engine::Vec3> nearest;
    for (engine::GameObject* zone : engine::GameObject::FindGameObjectsWithTag(tag)) {
        for (engine::Collider* collider : zone->GetComponents<engine::Collider>()) {
            // Solid colliders and disabled triggers are passed over; neither makes the object a
            // zone to visit.
            if (!collider->isTrigger || !collider->enabled()) continue;
            // The collider's centre is local to the zone, so it is carried into world space before
            // distances are measured.
            engine::Vec3 centre = zone->transform()->TransformPoint(collider->center);
            // The first centre is taken unconditionally, and the strict comparison keeps the
            // earlier of two equally near ones.
            if (!nearest || engine::Vec3::Distance(centre, from) < engine::Vec3::Distance(*nearest, from)) nearest = centre;
        }
    }
    if (!nearest) throw LineFailure("there is no active trigger zone tagged " + tag);
    // A placement, not a push: the vehicle arrives at rest and the next physics step reports it.
    vehicle->transform()->SetPosition(*nearest);
    if (auto* body = vehicle->GetComponent<engine::Rigidbody>()) {
        // Speed kept from before the move could carry the vehicle straight out of the zone again.
        // A vehicle without a Rigidbody is just placed.
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    RunFrame();
}

void ScenarioRunner::Key(const ScenarioLine& line) {
    WordCount(line, 2, "key KEY");
    RequireStarted(line);
    auto& input = engine_.Service<engine::Input>();
    // Down and up are queued together for one frame, so this is a short press; a key cannot be
    // held this way.
    input.QueueKeyDown(line.word(1));
    input.QueueKeyUp(line.word(1));
    RunFrame();
}

// ---- checks -----------------------------------------------------------------------------------------

void ScenarioRunner::Expect(const ScenarioLine& line) {
    Check check = ParseCheck(line, 1);
    Verdict verdict;
    try {
        verdict = check();
    } catch (const ReferenceError& e) {
        // `expect` looks once, so a reference that names nothing fails the line, whereas `until`
        // takes the same error as a reason to wait.
        throw LineFailure(e.what());
    }
    if (!verdict.holds) throw LineFailure(verdict.why);
    ++result_.passed;
}

void ScenarioRunner::Until(const ScenarioLine& line) {
    RequireStarted(line);
    // Used when the line has no "within SECONDS" at its end.
    double seconds = 30;
    ScenarioLine checkLine = line;
    size_t n = line.size();
    if (n >= 4 && line.word(n - 2) == "within") {
        seconds = ParseNumber<double>(line.word(n - 1), "a number of seconds");
        if (seconds < 0) throw LineFailure("cannot wait for a negative time");
        checkLine = line.Before(n - 2);
    }
    Check check = ParseCheck(checkLine, 1);
    long long limit = std::llround(seconds / options_.frameSeconds);
    std::string why;
    // The check comes before the frame, so a condition that already holds costs no time, and the
    // last check follows the last frame. With a limit of 5 frames there are up to 6 checks, and
    // with a limit of 0 there is one.
    for (long long frame = 0;; ++frame) {
        try {
            Verdict verdict = check();
            // Success returns without raising the pass count. A LineFailure from the check is not
            // caught in this loop and ends the wait at once, since waiting would not supply, for
            // example, a missing probe.
            if (verdict.holds) return;
            why = verdict.why;
        } catch (const ReferenceError& e) {
            // What the check looks at may not exist yet: that is what the wait is for.
            why = e.what();
        }
        if (frame >= limit) break;
        RunFrame();
    }
    throw LineFailure("not within " + engine::NumberToText(seconds) + " s: " + why);
}

// A match moves the cursor past the call, so successive `call` checks must find their calls in
// order. With A, B, A recorded, "call B" puts the cursor at 2, "call A" then takes the third, and
// another "call B" fails. A miss leaves the cursor alone, so `until` can search the same calls
// again.
ScenarioRunner::Check ScenarioRunner::CallCheck(const std::string& method, std::optional<std::string> argument) {
    return [this, method, argument] {
        auto& calls = host_.Calls();
        for (size_t i = callCursor_; i < calls.size(); ++i) {
            if (!Matches(calls[i], method, argument)) continue;
            callCursor_ = i + 1;
            return Verdict{true, {}};
        }
        std::string since;
        // The message lists at most five calls after the cursor; with seven there, five are shown
        // and ", ..." stands for the rest.
        for (size_t i = callCursor_; i < calls.size() && i < callCursor_ + 5; ++i)
            since += (since.empty() ? "" : ", ") + CallText(calls[i]);
        if (calls.size() > callCursor_ + 5) since += ", ...";
        return Verdict{false, "no call " + Wanted(method, argument) +
                                  (since.empty() ? " (no host call since)" : " (calls since: " + since + ")")};
    };
}

// Looks from the cursor onward and leaves it in place: after a matched "call X", "no-call X"
// concerns just the calls that came later.
ScenarioRunner::Check ScenarioRunner::NoCallCheck(const std::string& method, std::optional<std::string> argument) {
    return [this, method, argument] {
        auto& calls = host_.Calls();
        for (size_t i = callCursor_; i < calls.size(); ++i)
            if (Matches(calls[i], method, argument))
                return Verdict{false, CallText(calls[i]) + " was called in frame " + std::to_string(calls[i].frame)};
        return Verdict{true, {}};
    };
}

// Counts from the start of the game whatever the cursor has passed, and the number must be exact,
// so "calls 0 METHOD" asks that none was made.
ScenarioRunner::Check ScenarioRunner::CallsCheck(int count, const std::string& method,
                                                 std::optional<std::string> argument) {
    return [this, count, method, argument] {
        auto& calls = host_.Calls();
        int made = 0;
        for (size_t i = callsAtStart_; i < calls.size(); ++i)
            if (Matches(calls[i], method, argument)) ++made;
        if (made == count) return Verdict{true, {}};
        return Verdict{false, std::to_string(made) + " call(s) of " + Wanted(method, argument) + " since start"};
    };
}

// `first` is the position of the check's kind on the line. Spelling and numbers are tested here
// once, so `until` reports a badly written check before it runs a frame. The returned closure
// holds copies of the words and looks up the game's state afresh at each evaluation.
ScenarioRunner::Check ScenarioRunner::ParseCheck(const ScenarioLine& line, size_t first) {
    if (line.size() <= first) throw LineFailure(line.error.empty() ? "expected a check" : line.error);
    const std::string& kind = line.word(first);
    auto words = [&](size_t count, const char* form) { WordCount(line, first + count, form); };
    auto optionalRest = [&](size_t after) -> std::optional<std::string> {
        // For "expect call Save" the size is 3 and `after` is 2, so the argument is left open and
        // any value matches.
        if (line.size() <= after + 1) return std::nullopt;  // nothing, or only a comment, follows
        return line.RestAfter(after);
    };

    if (kind == "call") {
        AtLeast(line, first + 2, "call METHOD [rest]");
        return CallCheck(line.word(first + 1), optionalRest(first + 1));
    }
    if (kind == "no-call") {
        AtLeast(line, first + 2, "no-call METHOD [rest]");
        return NoCallCheck(line.word(first + 1), optionalRest(first + 1));
    }
    if (kind == "calls") {
        AtLeast(line, first + 3, "calls N METHOD [rest]");
        int count = ParseNumber<int>(line.word(first + 1), "a count");
        return CallsCheck(count, line.word(first + 2), optionalRest(first + 2));
    }
    if (kind == "pref") {
        AtLeast(line, first + 3, "pref KEY VALUE");
        std::string key = line.word(first + 1), value = line.RestAfter(first + 1);
        return [this, key, value] {
            // A missing key reads as "none", so "pref KEY none" checks that nothing is stored.
            // Numbers are compared as text, so 05 does not match a stored 5.
            std::string stored = PrefText(engine_.prefs(), key).value_or("none");
            return Verdict{stored == value, "the stored value is " + stored};
        };
    }
    if (kind == "level") {
        words(2, "level N");
        int level = ParseNumber<int>(line.word(first + 1), "a level number");
        return [this, level] {
            // Thrown as LineFailure so that `until` gives up immediately instead of waiting for a
            // probe that was not supplied.
            if (!options_.probes.chosenLevel) throw LineFailure("the chosen level is " + kNotAvailable);
            int chosen = options_.probes.chosenLevel(engine_);
            return Verdict{chosen == level, "the chosen level is " + std::to_string(chosen)};
        };
    }
    if (kind == "panel") {
        words(3, "panel Type shown|hidden|absent");
        std::string type = line.word(first + 1), state = line.word(first + 2);
        PanelState wanted;
        if (state == "shown")
            wanted = PanelState::Shown;
        else if (state == "hidden")
            wanted = PanelState::Hidden;
        else if (state == "absent")
            wanted = PanelState::Absent;
        else
            throw LineFailure("expected: panel Type shown|hidden|absent");
        return [this, type, wanted] {
            if (!options_.probes.panel) throw LineFailure("the panel manager is " + kNotAvailable);
            PanelState now = options_.probes.panel(engine_, type);
            // Indexed by the value of PanelState, so the names must stay in the order of its
            // enumerators.
            const char* names[] = {"shown", "hidden", "absent"};
            return Verdict{now == wanted, type + " is " + names[static_cast<int>(now)]};
        };
    }
    if (kind == "scene") {
        words(2, "scene NAME");
        std::string name = line.word(first + 1);
        return [this, name] {
            const std::string& active = engine_.scenes().activeScene().name;
            return Verdict{active == name, "the active scene is " + (active.empty() ? std::string("none") : active)};
        };
    }
    if (kind == "active") {
        words(3, "active REF true|false");
        std::string reference = line.word(first + 1);
        bool wanted = ParseBool(line.word(first + 2));
        return [this, reference, wanted] {
            // Asks about the whole hierarchy, so an object under an inactive parent counts as
            // inactive. A reference to a component is judged by its game object.
            bool active = ResolveGameObject(engine_, reference)->activeInHierarchy();
            return Verdict{active == wanted, reference + (active ? " is active" : " is inactive")};
        };
    }
    if (kind == "text") {
        AtLeast(line, first + 2, "text REF rest");
        std::string reference = line.word(first + 1);
        // The rest may be empty, which checks that the element shows no text.
        std::string wanted = line.RestAfter(first + 1);
        return [this, reference, wanted] {
            auto* text = ResolveGameObject(engine_, reference)->GetComponent<engine::Text>();
            if (!text) throw LineFailure(reference + " has no text element");
            return Verdict{text->text == wanted, reference + " shows '" + text->text + "'"};
        };
    }
    if (kind == "interactable") {
        words(3, "interactable REF true|false");
        std::string reference = line.word(first + 1);
        bool wanted = ParseBool(line.word(first + 2));
        return [this, reference, wanted] {
            auto* selectable = ResolveGameObject(engine_, reference)->GetComponent<engine::Selectable>();
            if (!selectable) throw LineFailure(reference + " is no button");
            bool interactable = selectable->IsInteractable();
            return Verdict{interactable == wanted, reference + (interactable ? " is interactable" : " is not interactable")};
        };
    }
    if (kind == "field") {
        AtLeast(line, first + 3, "field Type.field VALUE");
        std::string reference = line.word(first + 1), value = line.RestAfter(first + 1);
        return [this, reference, value] {
            // The comparison is between texts, so VALUE must be spelled as the registry writes the
            // field; an empty reference, for instance, is written "null".
            std::string text = ResolveFieldText(engine_, reference);
            return Verdict{text == value, reference + " is " + text};
        };
    }
    if (kind == "timescale") {
        words(2, "timescale X");
        float wanted = ParseNumber<float>(line.word(first + 1), "a number");
        return [this, wanted] {
            float scale = engine_.time().timeScale;
            // Exact equality works for values such as 0.1, because the script's number is parsed
            // as a float too and rounds the same way as a float in the code.
            return Verdict{scale == wanted, "the time scale is " + engine::NumberToText(scale)};
        };
    }
    if (kind == "log" || kind == "no-log") {
        AtLeast(line, first + 2, "log rest");
        std::string fragment = line.RestAfter(first);
        bool wanted = kind == "log";
        return [this, fragment, wanted] {
            // The sink fills these containers under the same lock. A fragment once found stays
            // found: from then on `log` holds and `no-log` fails, however many checks came
            // between.
            std::lock_guard lock(logMutex_);
            for (const std::string& line : openingLines_)
                if (line.find(fragment) != std::string::npos) return Verdict{wanted, "logged: " + line};
            // A found line makes the verdict equal `wanted` and a missing one makes it the
            // opposite, so one closure serves both `log` and `no-log`.
            if (auto first = firstLineWith_.find(fragment); first != firstLineWith_.end() && first->second)
                return Verdict{wanted, "logged: " + *first->second};
            return Verdict{!wanted, "no log line contains '" + fragment + "'"};
        };
    }
    throw LineFailure("unknown check '" + kind + "'");
}

}  // namespace game
