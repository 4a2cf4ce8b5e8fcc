/*
 * Checks that GetListIndex finds a pointer's position in lists of owning and of plain pointers.
 */
#include "ListUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(ListUtil, GetListIndexInOwningAndPlainLists)
{
    std::vector<std::unique_ptr<int>> owned;
    for (int i = 0; i < 3; ++i)
        owned.push_back(std::make_unique<int>(i));
    // Equal in value to owned[1], so -1 shows that addresses are compared.
    const int stranger = 1;
    EXPECT_EQ(GetListIndex(owned, owned[2].get()), 2);
    EXPECT_EQ(GetListIndex(owned, &stranger), -1);
    const std::vector<const int *> refs = {owned[1].get(), owned[0].get()};
    EXPECT_EQ(GetListIndex(refs, owned[0].get()), 1);
}
