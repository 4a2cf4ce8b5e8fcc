/*
 * Checks that an attribute value survives archiving and copying, and that records from older
 * files, with two flag words, are turned into flag bits.
 */
#include "CAtrTypeVal.h"

#include "AttrArchiveUtil.h"
#include "ModelState.h"

#include <gtest/gtest.h>

using namespace AttrArchiveUtil;

namespace {

TEST(CAtrTypeValTest, RoundTripAndOldFlagWords)
{
    DictFileVersionScope current(ModelState::ProgramVersion);
    CAtrTypeVal value;
    value.m_idDom = -3;
    value.m_numValInt = 70000;
    value.m_strIdValInt = 0xFFFFFFF0u;
    value.m_strIdDescExt = 12;
    value.m_bin = 0xABCD;
    const QByteArray bytes = store([&](Archive &ar) { value.Serialize(ar); });
    // Five fields of four bytes each, with nothing stored around them.
    EXPECT_EQ(bytes.size(), 20);
    CAtrTypeVal read;
    EXPECT_TRUE(load(bytes, [&](Archive &ar) { read.Serialize(ar); }));
    EXPECT_TRUE(read.sameFields(value));

    // Files older than 10100003: two words, user-defined and shown.
    struct Case
    {
        uint32_t a, b, bin;
    };
    // A nonzero first word gives bit 1 and a nonzero second word bit 2, so 5 and 0 become 1, while
    // 1 and 1 become 3.
    const Case cases[] = {{0, 0, 0}, {5, 0, 1}, {0, 0xFFFFFFFF, 2}, {1, 1, 3}};
    DictFileVersionScope old(10100002);
    for (const Case &c : cases) {
        // Hides the version scope of the same name, which stays in force until the test ends.
        const QByteArray old = store([&](Archive &ar) {
            ar << int32_t(1) << int32_t(2) << uint32_t(3) << uint32_t(4) << c.a << c.b;
        });
        CAtrTypeVal oldValue;
        EXPECT_TRUE(load(old, [&](Archive &ar) { oldValue.Serialize(ar); }));
        EXPECT_EQ(oldValue.m_bin, c.bin);
        EXPECT_EQ(oldValue.m_strIdDescExt, 4u);
    }
}

TEST(CAtrTypeValTest, CopyToNewOrGivenTarget)
{
    CAtrTypeVal value;
    value.m_numValInt = 5;
    value.m_bin = 1;
    // Without a target, `CopyTo` creates an object that the caller must delete.
    std::unique_ptr<CAtrTypeVal> copy(value.CopyTo(nullptr));
    EXPECT_TRUE(copy->sameFields(value));
    CAtrTypeVal target;
    EXPECT_EQ(value.CopyTo(&target), &target);
    EXPECT_EQ(target.m_bin, 1u);
}

} // namespace
