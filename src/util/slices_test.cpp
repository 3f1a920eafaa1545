// Slices of work over many items: every item once, and the earliest
// slice's exception when several throw.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/slices.h"

namespace misthos {
namespace {

TEST(Slices, EveryItemIsWorkedOnOnceWhateverTheCount) {
    for (std::size_t count : {0u, 1u, 7u, 255u, 256u, 257u, 10000u}) {
        std::vector<std::atomic<int>> seen(count);
        forEachSlice(count, 64, [&](std::size_t begin, std::size_t end) {
            ASSERT_LE(begin, end);
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
        });
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i].load(), 1) << count << " items, item " << i;
    }
}

TEST(Slices, TheEarliestSliceThatThrewIsRethrownAfterEveryOtherEnded) {
    // Every slice that reaches beyond item 5000 throws; the first of them
    // is the one that holds it.
    std::atomic<int> running{0};
    try {
        forEachSlice(10000, 64, [&](std::size_t begin, std::size_t end) {
            ++running;
            struct Leaving {
                std::atomic<int>& running;
                ~Leaving() { --running; }
            } leaving{running};
            if (end > 5000) throw std::runtime_error(std::to_string(begin) + " " + std::to_string(end));
        });
        FAIL() << "nothing was thrown";
    } catch (const std::runtime_error& error) {
        std::size_t begin = 0, end = 0;
        ASSERT_EQ(std::sscanf(error.what(), "%zu %zu", &begin, &end), 2);
        EXPECT_LE(begin, 5000u);
        EXPECT_GT(end, 5000u);
    }
    EXPECT_EQ(running.load(), 0);  // no slice still at work
}

}  // namespace
}  // namespace misthos
