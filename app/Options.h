#pragma once
// The command line of the siren executable:
//   siren [--headless] [--scenario FILE] [--verbose] [--prefs PATH] [--dev]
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
    bool help = false;
};

// Throws std::invalid_argument with the reason for an unknown option or a missing value.
Options ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace app
