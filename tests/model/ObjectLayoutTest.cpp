// The room the model's objects take: a project holds them by the hundred
// thousand, so each is held to what its fields need.
#include "CDictObj.h"
#include "CDictObjAtAct.h"
#include "CDictObjAtCon.h"
#include "CDictObjAtDec.h"
#include "CDictObjAtFla.h"
#include "CDictObjAtOpo.h"
#include "CDictRel.h"

#include <gtest/gtest.h>

TEST(ObjectLayoutTest, ModelObjectsAndProcessBlocksStayWithinTheirRoom)
{
    struct Case
    {
        const char *what;
        size_t size;
        size_t room;
    };
    const Case cases[] = {
        {"CObj", sizeof(CObj), 48},
        {"CDict", sizeof(CDict), 56},
        {"CDictRel", sizeof(CDictRel), 80},
        {"CDictObj", sizeof(CDictObj), 112},
        {"CDictObjAtAct", sizeof(CDictObjAtAct), 40},
        {"CDictObjAtFla", sizeof(CDictObjAtFla), 32},
        {"CDictObjAtDec", sizeof(CDictObjAtDec), 24},
        {"CDictObjAtCon", sizeof(CDictObjAtCon), 24},
        {"CDictObjAtOpo", sizeof(CDictObjAtOpo), 24},
    };
    for (const Case &c : cases)
        EXPECT_LE(c.size, c.room) << c.what;
}
