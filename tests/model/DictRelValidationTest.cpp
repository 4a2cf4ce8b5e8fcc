/*
 * Checks which proposed relations ValidateNewRel accepts and which message it leaves pending for a
 * refusal. The first test sets up a few objects and three relations, then puts a table of
 * proposals to them; the test creates none of the proposed relations, so each case meets the same
 * starting state. The second test searches relations that form a ring.
 */
#include "ObjTestSupport.h"

#include "DictRelValidation.h"

using namespace ObjTest;

namespace {

class DictRelValidationTest : public ObjFixture
{};

TEST_F(DictRelValidationTest, NewRelationsAreRefusedWithTheirMessage)
{
    CDictObj *a = newObj(d.activity, QStringLiteral("A"));
    CDictObj *b = newObj(d.activity, QStringLiteral("B"));
    CDictObj *c = newObj(d.activity, QStringLiteral("C"));
    CDictObj *e = newObj(d.activity, QStringLiteral("E"));
    CDictObj *p = newObj(d.person, QStringLiteral("P"));
    CDictObj *q = newObj(d.person, QStringLiteral("Q"));
    CDictObj *u = newObj(d.unit, QStringLiteral("U"));
    CDictRel *ab = newRel(d.sub, a, b); // one per target, no cycles
    newRel(d.sub, b, c);
    CDictRel *pa = newRel(d.assigned, p, a); // one per source

    struct Case
    {
        const char *what;
        CDictObj *first;
        // 1 takes first as the source and second as the target, 0 the reverse: a, 0, p with
        // d.assigned asks about p -> a, which exists, hence message 10.
        int direction;
        CDictObj *second;
        CDictRelType *type;
        CDictRel *disregard;
        uint32_t message; // 0: accepted
    };
    // a -> b exists and b also has its one allowed source, yet the answer is 10, not 11: the
    // existing relation is reported before the limit. In the cycle case a has no source so far, so
    // the limit per target cannot hide message 12.
    const Case cases[] = {
        {"end types do not fit", p, 1, q, d.sub, nullptr, 9},
        {"end types fit the other way only", b, 1, p, d.assigned, nullptr, 9},
        {"given the other way round", a, 0, p, d.assigned, nullptr, 10},
        {"the relation exists", a, 1, b, d.sub, nullptr, 10},
        {"a second relation to the target", e, 1, b, d.sub, nullptr, 11},
        {"the same, disregarding the one being changed", e, 1, b, d.sub, ab, 0},
        {"a second relation from the source", p, 1, b, d.assigned, nullptr, 11},
        {"from the source, disregarding its relation", p, 1, b, d.assigned, pa, 0},
        {"a relation with itself", p, 1, p, d.knows, nullptr, 86},
        {"parallel relations are allowed", p, 1, q, d.knows, nullptr, 0},
        {"closing a cycle", c, 1, a, d.sub, nullptr, 12},
        {"not closing a cycle", a, 1, e, d.sub, nullptr, 0},
        {"a generic type with a fitting derived type", p, 1, a, d.generic, nullptr, 0},
        {"a generic type without one", u, 1, p, d.generic, nullptr, 9},
        {"no type", a, 1, e, nullptr, nullptr, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Otherwise an accepted case, which expects number 0, could still see the message of an
        // earlier refusal.
        ResetMsg();
        const int allowed =
            ValidateNewRel(&doc, c.first, c.direction, c.second, c.type, c.disregard, false);
        EXPECT_EQ(allowed, c.message == 0 ? 1 : 0);
        EXPECT_EQ(PendingMsgNumber(), c.message);
    }
    // Message 11 names the found relation's ends and the side's text.
    ResetMsg();
    ValidateNewRel(&doc, e, 1, b, d.sub, nullptr, false);
    EXPECT_TRUE(PendingMsgText().contains(QLatin1String("11")));
}

TEST_F(DictRelValidationTest, ReachableObjectsEndAtCycles)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    CDictObj *b = newObj(d.person, QStringLiteral("B"));
    newRel(d.knows, a, b);
    newRel(d.knows, b, a);
    std::vector<CDictObj *> reached;
    CollectReachableObjs(a, 1, d.knows, reached);
    // b leads back to a, yet a is listed once, in front, as the object the search starts from.
    EXPECT_EQ(reached, (std::vector<CDictObj *>{a, b}));
    EXPECT_NE(FindRelBetween(b, 0, a, d.knows), nullptr);
    EXPECT_EQ(FindRelBetween(b, 0, a, d.sub), nullptr);
}

} // namespace
