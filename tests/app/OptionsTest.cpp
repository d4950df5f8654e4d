/*
 * Checks how the command line becomes an Options value: accepted argument lists are compared field
 * by field, and refused ones must throw std::invalid_argument with a message that names the cause.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/Options.h"

using app::Options;
using app::ParseOptions;

TEST(Options, ReadsEveryRunTheExecutableOffers) {
    Options shot = ParseOptions({"--screenshot", "out.png", "--after", "2.5", "--prefs", "p.sqlite", "--dev"});
    EXPECT_EQ(shot.screenshot, "out.png");
    EXPECT_DOUBLE_EQ(shot.screenshotAfter, 2.5);
    EXPECT_EQ(shot.prefs, "p.sqlite");
    EXPECT_TRUE(shot.dev);
    EXPECT_FALSE(shot.headless);

    Options scenario = ParseOptions({"--scenario", "a.scn", "--screenshot", "a.png"});
    EXPECT_EQ(scenario.scenario, "a.scn");
    EXPECT_EQ(scenario.screenshot, "a.png");

    Options autoplay = ParseOptions({"--autoplay", "--headless", "--host", "host.json"});
    EXPECT_TRUE(autoplay.autoplay);
    EXPECT_TRUE(autoplay.headless);
    EXPECT_EQ(autoplay.hostSettings, "host.json");

    // Without --after the screenshot waits 3 seconds.
    EXPECT_DOUBLE_EQ(ParseOptions({"--screenshot", "x.png"}).screenshotAfter, 3.0);
}

TEST(Options, RefusesWhatCannotBeRunWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // An option name is not taken as the value of the one before it, so "--screenshot --after 1"
    // lacks a value. The number must fill the whole argument, which rules out "1s", and "nan" is
    // refused although number parsers commonly accept it.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--scenario"}, "--scenario needs a value"},
        {{"--screenshot", "--after", "1"}, "--screenshot needs a value"},
        {{"--screenshot", "x.png", "--after", "soon"}, "--after needs a number of seconds"},
        {{"--screenshot", "x.png", "--after", "-1"}, "--after needs a number of seconds"},
        {{"--screenshot", "x.png", "--after", "1s"}, "--after needs a number of seconds"},
        {{"--screenshot", "x.png", "--after", "nan"}, "--after needs a number of seconds"},
        {{"--after", "1"}, "--after goes with --screenshot"},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot needs a window"},
        {{"--autoplay", "--scenario", "a.scn"}, "--autoplay plays its own script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        try {
            ParseOptions(c.args);
            // Reached only when nothing was thrown. An exception of another type passes the
            // handler below and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // The reason may be part of a longer message, so it is searched for and not compared
            // whole.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}
