#include "ObjIdIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

namespace {

// The index keeps addresses only and never reads an object: any address
// stands for one.
CObj *at(std::uintptr_t address)
{
    return reinterpret_cast<CObj *>(address);
}

constexpr std::uintptr_t kFirst = 0x7f12'3456'7000;
constexpr std::uintptr_t kGigabyte = std::uintptr_t(1) << 30;

} // namespace

// Objects anywhere in the address space are found by their ids, whether the
// vector keeps them (near the first object indexed) or not (beyond its reach
// on either side, at an address not aligned to 8 bytes, with an id far
// beyond the number of objects); each id keeps the first object given for
// it, and forgetting one object leaves the others.
TEST(ObjIdIndexTest, ObjectsAnywhereAreFoundByTheirIds)
{
    struct Case
    {
        int32_t id;
        CObj *obj;
        const char *what;
    };
    const Case cases[] = {
        {1, at(kFirst), "the first object"},
        {2, at(kFirst + 8), "its neighbour"},
        {3, at(kFirst - 16 * kGigabyte), "the lowest address within reach"},
        {4, at(kFirst - 16 * kGigabyte - 8), "just below the reach"},
        {5, at(kFirst + 16 * kGigabyte - 16), "the highest address within reach"},
        {6, at(kFirst + 16 * kGigabyte - 8), "just beyond the reach"},
        {7, at(kFirst + 1024 * kGigabyte), "far beyond"},
        {8, at(0x1000), "low in the address space"},
        {9, at(kFirst + 4), "an address not aligned to 8 bytes"},
        {1 << 30, at(kFirst + 16), "an id far beyond the objects"},
        {-5, at(kFirst + 24), "a negative id"},
    };
    ObjIdIndex index;
    index.reserve(8, 8);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(index.contains(c.id));
        EXPECT_TRUE(index.insertFirst(c.id, c.obj));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(index.value(c.id), c.obj);
        EXPECT_FALSE(index.insertFirst(c.id, at(kFirst + 32)));
        EXPECT_EQ(index.value(c.id), c.obj);
        index.eraseIf(c.id, at(kFirst + 32)); // not its object: kept
        EXPECT_EQ(index.value(c.id), c.obj);
    }
    EXPECT_EQ(index.value(10), nullptr);
    for (const Case *c = std::begin(cases); c != std::end(cases); ++c) {
        SCOPED_TRACE(c->what);
        index.eraseIf(c->id, c->obj);
        EXPECT_FALSE(index.contains(c->id));
        for (const Case *later = c + 1; later != std::end(cases); ++later)
            EXPECT_EQ(index.value(later->id), later->obj) << later->what;
    }

    // Cleared, the index takes its reach from the next first object.
    index.clear();
    EXPECT_TRUE(index.insertFirst(1, at(0x1000)));
    EXPECT_TRUE(index.insertFirst(2, at(kFirst)));
    EXPECT_EQ(index.value(1), at(0x1000));
    EXPECT_EQ(index.value(2), at(kFirst));
}
