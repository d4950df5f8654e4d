#include "app/Options.h"

#include <stdexcept>

namespace app {

const char* const kUsage = "usage: siren [--headless] [--scenario FILE] [--verbose] [--prefs PATH] [--dev]";

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> std::string {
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
        else if (arg == "--help" || arg == "-h")
            options.help = true;
        else
            throw std::invalid_argument("unknown option " + arg);
    }
    return options;
}

}  // namespace app
