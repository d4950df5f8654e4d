// Writer half of the preference crash test: commits forever until it is killed. Each round
// continues from the counter in the store, writes one integer and one text value (long enough
// that a commit spans several pages) plus the counter, saves, and only then reports the counter
// on standard output, so every number the parent reads is a flushed one.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/Preferences.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STORE_FILE\n", argv[0]);
        return 64;
    }
    engine::Preferences prefs(argv[1]);
    const std::string padding(300, '#');
    for (int i = prefs.GetInt("i") + 1;; ++i) {
        std::string slot = std::to_string(i % 50);
        prefs.SetInt("k" + slot, i);
        prefs.SetString("s" + slot, std::to_string(i) + padding);
        prefs.SetInt("i", i);
        prefs.Save();
        if (prefs.HasUnsavedChanges()) return 2;  // the store logged why; the parent reports the exit

        std::string line = std::to_string(i) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 3;
    }
}
