// The project tree's drag data: only our own form, naming this process, is taken.
#include <gtest/gtest.h>

#include "core/TreeDrop.h"

TEST(TreeDragTest, OnlyThreeNumbersNamingThisProcessAreTaken) {
    const int64_t pid = 4242;
    uint64_t owner = 0;
    uint32_t id = 0;
    ASSERT_TRUE(ParseTreeDragText(TreeDragText(140737488355328u, 77, pid), pid, owner, id));
    EXPECT_EQ(owner, 140737488355328u);
    EXPECT_EQ(id, 77u);
    for (const char* bad : {"140737488355328 77 4243",  // another program's drag
                            "1 2", "1 2 4242 9", "1  2 4242", " 1 2 4242", "1 2 4242 ", "-1 2 4242", "1 -2 4242",
                            "1 4294967296 4242",  // an id past 32 bits
                            "99999999999999999999999 2 4242", "0x10 2 4242", "1 2 4242\n", ""}) {
        SCOPED_TRACE(bad);
        owner = 5;
        id = 6;
        EXPECT_FALSE(ParseTreeDragText(bad, pid, owner, id));
        EXPECT_EQ(owner, 5u);
        EXPECT_EQ(id, 6u);
    }
}
