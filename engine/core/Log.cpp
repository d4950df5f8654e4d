#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextHandle = 1;
    std::atomic<LogLevel> consoleLevel{LogLevel::Warning};
};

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
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(state.mutex);
        sinks = state.sinks;
    }
    for (auto& [handle, sink] : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    int handle = state.nextHandle++;
    state.sinks.emplace(handle, std::move(sink));
    return handle;
}

void Log::RemoveSink(int handle) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.erase(handle);
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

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
