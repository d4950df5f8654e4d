/*
 * Sends log lines to standard error and to registered sinks, and provides a capture object that is
 * itself a sink. The console threshold filters only the console; sinks receive lines of every
 * level. All callers share one state, whose sink list is replaced and not edited, so a writer can
 * keep using the list it took.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

namespace engine {
namespace {

struct LogState {
    using Sinks = std::vector<std::pair<int, Log::Sink>>;
    // Guards the sink list pointer and nextHandle; consoleLevel is atomic and read without it.
    std::mutex mutex;
    // Replaced whole when a sink comes or goes, so a line takes the current list without copying
    // it (a log line in a frame must not touch the heap) and a sink may remove itself while called.
    std::shared_ptr<const Sinks> sinks = std::make_shared<const Sinks>();
    int nextHandle = 1;
    std::atomic<LogLevel> consoleLevel{LogLevel::Warning};
};

// Built on first use, so logging also works from the initialisers of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view line) {
    auto& state = State();
    if (level >= state.consoleLevel.load()) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
    }
    std::shared_ptr<const LogState::Sinks> sinks;
    {
        // Held only to take the pointer. Sinks run after it is released, so one may log or add and
        // remove sinks without deadlock.
        std::lock_guard lock(state.mutex);
        sinks = state.sinks;
    }
    for (auto& [handle, sink] : *sinks) sink(level, line);
}

bool Log::Enabled(LogLevel level) {
    auto& state = State();
    if (level >= state.consoleLevel.load()) return true;
    std::lock_guard lock(state.mutex);
    return !state.sinks->empty();
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    int handle = state.nextHandle++;
    auto sinks = std::make_shared<LogState::Sinks>(*state.sinks);
    sinks->emplace_back(handle, std::move(sink));
    state.sinks = std::move(sinks);
    return handle;
}

// An unknown handle changes nothing.
void Log::RemoveSink(int handle) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    auto sinks = std::make_shared<LogState::Sinks>(*state.sinks);
    std::erase_if(*sinks, [&](const auto& entry) { return entry.first == handle; });
    state.sinks = std::move(sinks);
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

// The sink may be called from several threads, hence the lock. handle_ is declared last, so the
// mutex and the list exist before the sink can be called.
LogCapture::LogCapture()
    : handle_(Log::AddSink([this](LogLevel, std::string_view line) {
          std::lock_guard lock(mutex_);
          lines_.emplace_back(line);
      })) {}

LogCapture::~LogCapture() { Log::RemoveSink(handle_); }

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& line : lines_)
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
