/*
 * Checks that equal seeds give equal draws, and which ends of a range can come up for integers and
 * for floats.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

using engine::Random;

TEST(RandomTest, SameSeedReplaysTheSameDraws) {
    Random a(1), b(1);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    a.Seed(7);
    b.Seed(7);
    EXPECT_FLOAT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
}

TEST(RandomTest, IntegerRangeExcludesItsUpperEndUnlessAskedAndFloatIncludesBoth) {
    Random r(3);
    std::set<int> exclusive, inclusive;
    // Both sets must be complete, so the draws far outnumber the five possible values; the fixed
    // seed makes each run repeat.
    for (int i = 0; i < 2000; ++i) {
        exclusive.insert(r.Range(0, 4));
        inclusive.insert(r.RangeInclusive(0, 4));
        float f = r.Range(2.0f, 3.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 3.0f);
    }
    EXPECT_EQ(exclusive, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(inclusive, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(r.Range(5, 5), 5);  // empty range gives its lower end
}
