#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

using namespace engine;

namespace {

// Debug lines go nowhere by default: callers that build a line ask Enabled first, so it must
// turn on exactly while someone listens.
TEST(LogTest, DebugIsEnabledOnlyWhileASinkListens) {
    EXPECT_FALSE(Log::Enabled(LogLevel::Debug));
    EXPECT_TRUE(Log::Enabled(LogLevel::Error));
    {
        LogCapture capture;
        EXPECT_TRUE(Log::Enabled(LogLevel::Debug));
        Log::Debug("heard");
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{"heard"});
    }
    EXPECT_FALSE(Log::Enabled(LogLevel::Debug));
}

// The sinks are taken as a list for each line, so one may go (or another come) while a line is
// being handed out: the line still reaches every sink there was, in the order they came.
TEST(LogTest, ASinkMayRemoveItselfWhileHearingALine) {
    std::vector<std::string> heard;
    int self = 0;
    self = Log::AddSink([&](LogLevel, std::string_view line) {
        heard.push_back("first " + std::string(line));
        Log::RemoveSink(self);
    });
    const int second = Log::AddSink([&](LogLevel, std::string_view line) { heard.push_back("second " + std::string(line)); });
    Log::Info("one");
    Log::Info("two");
    Log::RemoveSink(second);
    EXPECT_EQ(heard, (std::vector<std::string>{"first one", "second one", "second two"}));
}

}  // namespace
