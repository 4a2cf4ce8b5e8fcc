// The room the model's objects take: a project holds them by the hundred
// thousand, so each is held to what its fields need.
#include "CDictObj.h"
#include "CDictObjAtAct.h"
#include "CDictObjAtCon.h"
#include "CDictObjAtDec.h"
#include "CDictObjAtFla.h"
#include "CDictObjAtOpo.h"
#include "CDictRel.h"
#include "CObjType.h"
#include "TypeRef.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ObjectLayoutTest, ModelObjectsAndProcessBlocksStayWithinTheirRoom)
{
    struct Case
    {
        const char *what;
        size_t size;
        size_t room;
    };
    const Case cases[] = {
        {"CObj", sizeof(CObj), 40},
        {"CDict", sizeof(CDict), 48},
        {"CDictRel", sizeof(CDictRel), 64},
        {"CDictObj", sizeof(CDictObj), 96},
        {"CDictObjAtAct", sizeof(CDictObjAtAct), 40},
        {"CDictObjAtFla", sizeof(CDictObjAtFla), 32},
        {"CDictObjAtDec", sizeof(CDictObjAtDec), 24},
        {"CDictObjAtCon", sizeof(CDictObjAtCon), 24},
        {"CDictObjAtOpo", sizeof(CDictObjAtOpo), 24},
    };
    for (const Case &c : cases)
        EXPECT_LE(c.size, c.room) << c.what;
}

// An object names its type by a number that no other living type has; a
// type that goes leaves the references to it with no type, not another's.
TEST(ObjectLayoutTest, ObjectsNameTheirTypeByANumberOfItsOwn)
{
    auto first = std::make_unique<CObjType>();
    auto second = std::make_unique<CObjType>();
    EXPECT_NE(first->typeNumber(), second->typeNumber());
    CObj obj;
    EXPECT_EQ(obj.type(), nullptr);
    obj.setType(first.get());
    EXPECT_EQ(obj.type(), first.get());
    obj.m_type = second.get();
    EXPECT_EQ(obj.type(), second.get());
    EXPECT_EQ(obj.m_type->typeNumber(), second->typeNumber());

    first.reset();
    const TypeRef left = second.get();
    second.reset();
    EXPECT_EQ(left.get(), nullptr);
    const auto next = std::make_unique<CObjType>();
    EXPECT_EQ(left.get(), nullptr);
    EXPECT_EQ(obj.type(), nullptr);
    obj.setType(next.get());
    EXPECT_EQ(obj.type(), next.get());
}
