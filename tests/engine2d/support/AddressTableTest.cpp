// The engine's address table against std::map, through growth and removals that move rows.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "support/data_support/AddressTable.h"

namespace
{

TEST(AddressTable, KeepsWhatAMapKeepsThroughGrowthAndRemovals)
{
    engine2d::AddressTable<int> table;
    std::map<const void*, int> expected;
    std::mt19937 random(7);
    // Few distinct addresses, 16 apart as allocations are: long probe runs, many removals inside them.
    auto address = [&random]
    { return reinterpret_cast<const void*>(std::uintptr_t(16) * (1 + random() % 3000)); };
    for (int step = 0; step < 200000; ++step)
    {
        const void* key = address();
        switch (random() % 3)
        {
        case 0:
            table[key] = step;
            expected[key] = step;
            break;
        case 1:
            ASSERT_EQ(expected.erase(key) == 1, table.erase(key));
            break;
        default:
        {
            const int* found = table.find(key);
            auto wanted = expected.find(key);
            ASSERT_EQ(wanted != expected.end(), found != nullptr);
            if (found)
            {
                ASSERT_EQ(wanted->second, *found);
            }
        }
        }
    }
    for (const auto& row : expected)
        ASSERT_TRUE(table.erase(row.first));
    EXPECT_EQ(nullptr, table.find(expected.begin()->first));
}

// A collected box whose object is gone passes null: a free slot must not answer for it.
TEST(AddressTable, NullHasNoRowAmongFreeSlots)
{
    engine2d::AddressTable<int> table;
    int object = 0;
    table[&object] = 3;
    EXPECT_EQ(nullptr, table.find(nullptr));
    EXPECT_FALSE(table.erase(nullptr));
    EXPECT_EQ(3, *table.find(&object));
}

} // namespace
