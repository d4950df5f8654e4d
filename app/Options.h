#pragma once
// The command line of the siren executable:
//   siren [--headless] [--scenario FILE] [--verbose] [--prefs PATH] [--dev] [--host FILE]
//         [--autoplay] [--screenshot FILE [--after SECONDS]]
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::string> scenario;
    bool verbose = false;
    std::optional<std::string> prefs;
    bool dev = false;
    std::optional<std::string> hostSettings;
    bool autoplay = false;
    std::optional<std::string> screenshot;
    // Real seconds of play before the screenshot; with a scenario, the shot is taken when the
    // script ends instead.
    double screenshotAfter = 3.0;
    bool help = false;
};

// Throws std::invalid_argument with the reason for an unknown option, a missing or malformed
// value, or options that cannot go together.
Options ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace app
