/*
 * Turns the argument list into an Options value in one pass, then checks the combinations.
 * ParseOptions reads each argument in order, fetching a following value where the option takes
 * one, and passes the text of --after through Seconds. Bad input surfaces as
 * std::invalid_argument, so a caller gets either a complete result or a message.
 */
#include "app/Options.h"

#include <cmath>
#include <stdexcept>

namespace app {

// The header's extern declaration gives this const external linkage. The default of 3 quoted here
// must match Options::screenshotAfter.
const char* const kUsage =
    "usage: siren [--headless] [--scenario FILE] [--verbose] [--prefs PATH] [--dev] [--host FILE]\n"
    "             [--autoplay] [--screenshot FILE [--after SECONDS]]\n"
    "  (no options)        play in a window; headless against the desktop host when there is no display\n"
    "  --scenario FILE     play a scenario script; with --screenshot, rendered and shot when it ends\n"
    "  --autoplay          the built-in driver plays from the privacy gate to level 1 won\n"
    "  --screenshot FILE   write one frame as PNG after --after SECONDS (default 3) and exit\n"
    "  --host FILE         desktop host settings (app/DesktopHost.md)\n"
    "  --prefs PATH        the preference store to use\n"
    "  --dev               developer mode";

namespace {

double Seconds(const std::string& option, const std::string& text) {
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        // After a failed parse 0 characters count as used, so "abc" fails the length check (0
        // against 3).
        used = 0;
    }
    // std::stod stops at the first character it cannot use: "2.5s" gives 2.5 with 3 of 4
    // characters read. It also accepts "nan" and "inf", hence isfinite.
    if (used != text.size() || !std::isfinite(value) || value < 0)
        throw std::invalid_argument(option + " needs a number of seconds, 0 or more (got \"" + text + "\")");
    return value;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    bool afterGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> std::string {
            // A single dash passes as a value, so "--after -1" is refused by Seconds for being
            // negative, not here.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
                throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--headless")
            options.headless = true;
        else if (arg == "--scenario")
            options.scenario = value();
        else if (arg == "--verbose")
            options.verbose = true;
        else if (arg == "--prefs")
            options.prefs = value();
        else if (arg == "--dev")
            options.dev = true;
        else if (arg == "--host")
            options.hostSettings = value();
        else if (arg == "--autoplay")
            options.autoplay = true;
        else if (arg == "--screenshot")
            options.screenshot = value();
        else if (arg == "--after")
            options.screenshotAfter = Seconds(arg, value()), afterGiven = true;
        else if (arg == "--help" || arg == "-h")
            options.help = true;
        else
            throw std::invalid_argument("unknown option " + arg);
    }
    // These checks wait until the loop ends so that option order does not matter. afterGiven is
    // needed because screenshotAfter already holds a default.
    if (afterGiven && !options.screenshot) throw std::invalid_argument("--after goes with --screenshot");
    if (options.screenshot && options.headless) throw std::invalid_argument("--screenshot needs a window, not --headless");
    if (options.autoplay && options.scenario) throw std::invalid_argument("--autoplay plays its own script; leave out --scenario");
    return options;
}

}  // namespace app
