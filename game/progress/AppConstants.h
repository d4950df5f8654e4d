/*
 * Holds string constants and no logic: one key for each level from 1 to 15, the same keys gathered
 * in an array, and one separate key outside the level numbering. The array is built from the named
 * constants, so a changed key text reaches both ways of access.
 */
#pragma once
// Key names of the legacy level-lock scheme.
namespace game {

// The array index is the level number minus one, so level 5 is CHECK_LEVEL_LOCKED[4]. Its order
// has to follow the level numbers, or a loop would touch another level's flag.
struct AppConstants {
    static constexpr const char* CHECK_LEVEL_1_LOCKED = "LEVEL_1_LOCKED";
    static constexpr const char* CHECK_LEVEL_2_LOCKED = "LEVEL_2_LOCKED";
    static constexpr const char* CHECK_LEVEL_3_LOCKED = "LEVEL_3_LOCKED";
    static constexpr const char* CHECK_LEVEL_4_LOCKED = "LEVEL_4_LOCKED";
    static constexpr const char* CHECK_LEVEL_5_LOCKED = "LEVEL_5_LOCKED";
    static constexpr const char* CHECK_LEVEL_6_LOCKED = "LEVEL_6_LOCKED";
    static constexpr const char* CHECK_LEVEL_7_LOCKED = "LEVEL_7_LOCKED";
    static constexpr const char* CHECK_LEVEL_8_LOCKED = "LEVEL_8_LOCKED";
    static constexpr const char* CHECK_LEVEL_9_LOCKED = "LEVEL_9_LOCKED";
    static constexpr const char* CHECK_LEVEL_10_LOCKED = "LEVEL_10_LOCKED";
    static constexpr const char* CHECK_LEVEL_11_LOCKED = "LEVEL_11_LOCKED";
    static constexpr const char* CHECK_LEVEL_12_LOCKED = "LEVEL_12_LOCKED";
    static constexpr const char* CHECK_LEVEL_13_LOCKED = "LEVEL_13_LOCKED";
    static constexpr const char* CHECK_LEVEL_14_LOCKED = "LEVEL_14_LOCKED";
    static constexpr const char* CHECK_LEVEL_15_LOCKED = "LEVEL_15_LOCKED";
    // Level n's flag, 1 to 15, for code that walks the levels in a loop.
    static constexpr const char* CHECK_LEVEL_LOCKED[15] = {
        CHECK_LEVEL_1_LOCKED,  CHECK_LEVEL_2_LOCKED,  CHECK_LEVEL_3_LOCKED,  CHECK_LEVEL_4_LOCKED,
        CHECK_LEVEL_5_LOCKED,  CHECK_LEVEL_6_LOCKED,  CHECK_LEVEL_7_LOCKED,  CHECK_LEVEL_8_LOCKED,
        CHECK_LEVEL_9_LOCKED,  CHECK_LEVEL_10_LOCKED, CHECK_LEVEL_11_LOCKED, CHECK_LEVEL_12_LOCKED,
        CHECK_LEVEL_13_LOCKED, CHECK_LEVEL_14_LOCKED, CHECK_LEVEL_15_LOCKED,
    };
    // Not part of the array, so a loop over the level flags does not reach it.
    static constexpr const char* IS_FIRST_TIME = "first_time_lock_items";
};

}  // namespace game
