#include "LinkedRef.h"

#include "ObjectPool.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <new>

namespace {

struct Target
{
    int32_t m_id = 0;
    int32_t id() const { return m_id; }
};

} // namespace

// A reference keeps, in 32 bits, either its object (near the others or far
// from them) or the id to find it by, whatever id a file holds: each comes
// back exactly, and an unlinked reference reads as null.
TEST(LinkedRefTest, EveryObjectAndEveryIdComesBackExactly)
{
    auto *pooled = new (ObjectPool::allocate(sizeof(Target))) Target{7};
    const auto allocated = std::make_unique<Target>(Target{1 << 30});
    Target onStack{-12};
    for (Target *object : {pooled, allocated.get(), &onStack}) {
        LinkedRef<Target> ref(object);
        EXPECT_EQ(ref.get(), object);
        EXPECT_EQ(ref.unlinkedId(), 0);
        EXPECT_EQ(ref.id(), object->m_id);
        ref.unlink(); // keeps the id, lets go of the object
        EXPECT_EQ(ref.get(), nullptr);
        EXPECT_EQ(ref.unlinkedId(), object->m_id);
        ref = object;
        EXPECT_EQ(ref.get(), object);
    }
    const int32_t ids[] = {
        1, -1, 4711, (1 << 29) - 1, -(1 << 29), 1 << 29, -(1 << 29) - 1, INT_MAX, INT_MIN,
    };
    for (const int32_t id : ids) {
        LinkedRef<Target> ref;
        ref.setUnlinkedId(id);
        EXPECT_EQ(ref.unlinkedId(), id);
        EXPECT_EQ(ref.id(), id);
        EXPECT_EQ(ref.get(), nullptr) << id;
        // The same wide id again reads the same.
        LinkedRef<Target> again;
        again.setUnlinkedId(id);
        EXPECT_EQ(again.unlinkedId(), id);
    }
    LinkedRef<Target> none;
    none.setUnlinkedId(0);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(none.id(), 0);
    none = nullptr;
    EXPECT_EQ(none.id(), 0);
    EXPECT_LE(sizeof(LinkedRef<Target>), 4u);
    ObjectPool::release(pooled, sizeof(Target));
}
