/*
 * Checks that 31 characters and the terminator fit one 32-byte step and that one more character
 * adds a second.
 */
#include <gtest/gtest.h>

#include "vrel/data/datastring.h"

TEST(Datastring, GrowsInWholeSteps)
{
    vrel::data::datastring<32> s;
    s.Append("0123456789012345678901234567890");
    EXPECT_EQ(s.capacity, 32u);
    s.Append("x");
    EXPECT_EQ(s.capacity, 64u);
}
