// The per-instance GUI record: identifiers and title numbers.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "editor/SGlobals.h"

// Checks the record's id counter, alone and under four threads, and that two records start from
// different title seeds. Taking the top-level id returns the last id given and sets the counter
// back to zero, so a second take in a row gives 0.
TEST(SGlobals, TopLevelIdRestartsTheCounter)
{
    SGlobals g;
    EXPECT_EQ(g.NextId(), 1u);
    EXPECT_EQ(g.NextId(), 2u);
    EXPECT_EQ(g.TakeTopLevelId(), 2u);
    EXPECT_EQ(g.NextId(), 1u);
    EXPECT_EQ(g.TakeTopLevelId(), 1u);
    EXPECT_EQ(g.TakeTopLevelId(), 0u);
}

TEST(SGlobals, IdsAreUniqueAcrossThreads)
{
    SGlobals g;
    std::vector<std::vector<unsigned>> taken(4);
    std::vector<std::thread> threads;
    for (auto& ids : taken)
        threads.emplace_back([&g, &ids] {
            for (int i = 0; i < 1000; ++i) ids.push_back(g.NextId());
        });
    for (auto& t : threads) t.join();
    // Four threads take 1000 ids each, 1 to 4000, so slot 0 stays unused.
    std::vector<bool> seen(4001, false);
    for (auto& ids : taken)
        for (unsigned id : ids) {
            ASSERT_LE(id, 4000u);
            EXPECT_FALSE(seen[id]) << id;
            seen[id] = true;
        }
    EXPECT_EQ(g.controlCounter.load(), 4000);
}

TEST(SGlobals, RecordsMadeInSuccessionNumberTitlesDifferently)
{
    SGlobals a;
    SGlobals b;
    EXPECT_NE(a.titleRandom.seed, b.titleRandom.seed);
    EXPECT_NE(a.titleRandom.Integer(), b.titleRandom.Integer());
    EXPECT_EQ(a.defaultCursor, nullptr);
}
