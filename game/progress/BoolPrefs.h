#pragma once
// Booleans kept as integers in the preference store (1 = true), for the legacy level locks.
// Writes are not flushed: the lock flags are rebuilt on a start that does not find them.
#include <string_view>

namespace game {

class BoolPrefs {
public:
    BoolPrefs() = delete;

    static void SetBool(std::string_view name, bool booleanValue);
    // True exactly when the stored integer is 1; any other value or a missing key is false.
    static bool GetBool(std::string_view name);
    static bool GetBool(std::string_view name, bool defaultValue);
};

}  // namespace game
