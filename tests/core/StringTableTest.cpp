// The one string table that every subsystem's list feeds.
#include <gtest/gtest.h>

#include "resources/Strings.h"

TEST(StringTableTest, NoIdIsClaimedTwice) {
    EXPECT_EQ(DuplicateStringIds(), std::vector<uint32_t>{});
    EXPECT_EQ(LoadString(6066), "Create a new %s");
    EXPECT_EQ(LoadString(1), "");
}
