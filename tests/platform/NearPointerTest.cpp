#include "NearPointer.h"

#include <gtest/gtest.h>

#include <cstdint>

// Every address comes back exactly: those near the base (kept as a distance,
// either side of it, up to the edge of its reach) and those beyond, or out of
// line, that the table of far addresses keeps.
TEST(NearPointerTest, EveryAddressComesBackExactly)
{
    static int64_t anchor = 0;
    const NearPointer<int64_t> first = &anchor; // sets the base if nothing did
    ASSERT_EQ(first.get(), &anchor);
    const std::uintptr_t base = NearAddress::detail::g_base.load();
    const std::intptr_t reach = std::intptr_t(8) << 30; // bytes either side
    const std::intptr_t offsets[] = {
        0, 8, -8, reach - 8, reach, -reach, -reach - 8, 1, 3 * reach + 4, -5 * reach,
    };
    for (const std::intptr_t offset : offsets) {
        char *address = reinterpret_cast<char *>(base + std::uintptr_t(offset));
        NearPointer<char> pointer;
        pointer = address;
        EXPECT_EQ(pointer.get(), address) << offset;
        // A second pointer to a far address shares its entry and reads the same.
        const NearPointer<char> again = address;
        EXPECT_EQ(static_cast<char *>(again), address) << offset;
    }
    NearPointer<char> none = reinterpret_cast<char *>(base);
    none = nullptr;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_LE(sizeof(NearPointer<char>), 4u);
}

// What a near owner holds goes with it, when it takes another, and never when
// it was released.
TEST(NearPointerTest, NearUniqueDeletesWhatItOwns)
{
    struct Counted
    {
        explicit Counted(int &gone) : m_gone(gone) {}
        ~Counted() { ++m_gone; }
        int &m_gone;
    };
    int gone = 0;
    {
        NearUnique<Counted> owner(new Counted(gone));
        owner = std::make_unique<Counted>(gone);
        EXPECT_EQ(gone, 1);
        NearUnique<Counted> other = std::move(owner);
        EXPECT_FALSE(owner);
        EXPECT_EQ(gone, 1);
        const std::unique_ptr<Counted> released(other.release());
        EXPECT_FALSE(other);
        other.reset(new Counted(gone));
    }
    EXPECT_EQ(gone, 3);
}
