// New relations checked against the dictionary the build ships: relations
// between members of the generic families (flows, participation,
// communication) are accepted through the relation types that stand for them,
// and the hierarchies keep their rules.

#include "CDiagRelLineType.h"
#include "CDiagRelRectType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "ModelClasses.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "NumberedMessages.h"

#include "ShippedProject.h"

#include <gtest/gtest.h>

namespace {

class DictRelValidationShippedTest : public ShippedProject
{
protected:
    static CDictRelType *relType(int32_t id)
    {
        return dynamic_cast<CDictRelType *>(FindObjTypeById(id));
    }
    static CDictRelType *relType(const char *shortCode)
    {
        return dynamic_cast<CDictRelType *>(FindObjTypeByName(QString::fromLatin1(shortCode)));
    }
};

TEST_F(DictRelValidationShippedTest, RelationsOfTheFamiliesAndTheHierarchies)
{
    CDictObj *act1 = object(2, "Advise");
    CDictObj *act2 = object(2, "Order");
    CDictObj *act3 = object(2, "Deliver");
    CDictObj *dec = object(20, "In stock?");
    CDictObj *start = object(31, "Walk-in");
    CDictObj *end = object(99, "Done");
    CDictObj *con1 = object(30, "Join");
    CDictObj *con2 = object(30, "Split");
    CDictObj *pos1 = object(1, "Seller");
    CDictObj *pos2 = object(1, "Mechanic");
    CDictObj *unit = object(3, "Sales");
    CDictObj *person = object(4, "Anna");
    CDictObj *system = object(32, "Shop system");
    CDictObj *product = object(35, "Bicycle");

    // Relations already there: a flow, and a part of an activity.
    auto *flow = new CDictRel(m_doc.get(), relType(56), nullptr, act1, act2);
    ASSERT_NE(flow->m_intermediate, nullptr); // its flow object
    new CDictRel(m_doc.get(), relType(7), nullptr, act1, act2);

    struct Case
    {
        const char *what;
        CDictRelType *type;
        CDictObj *first;
        int direction;
        CDictObj *second;
        uint32_t message; // 0: accepted
    };
    const Case cases[] = {
        // Flows, as the flow diagram's lines ask for them.
        {"a second flow between two activities", relType(56), act1, 1, act2, 0},
        {"a flow between two activities given from the target", relType(56), act2, 0, act1, 0},
        {"a flow from a start", relType(56), start, 1, act1, 0},
        {"a flow from a decision to an end", relType(56), dec, 1, end, 0},
        {"a flow between connectors", relType(56), con1, 1, con2, 0},
        {"a flow into a start", relType(56), act1, 1, start, 9},
        {"a flow out of an end", relType(56), end, 1, act1, 9},
        {"a flow to a position", relType(56), act1, 1, pos1, 9},
        {"a flow of a product", relType(56), product, 1, act1, 9},
        {"a flow from an activity to itself", relType(56), act1, 1, act1, 86},
        // The same through the relation type a tree group of an activity holds.
        {"the activities' own flow type", relType("FLO_ACT_ACT"), act1, 1, act3, 0},
        {"the activities' own flow type to a decision", relType("FLO_ACT_ACT"), act1, 1, dec, 9},
        // Participation in activities.
        {"a position takes part", relType(52), pos1, 1, act1, 0},
        {"a unit takes part", relType(52), unit, 1, act1, 0},
        {"a position takes part, given from the activity", relType(52), act1, 0, pos1, 0},
        {"a person does not take part", relType(52), person, 1, act1, 9},
        {"an activity does not take part in a position", relType(52), act1, 1, pos1, 9},
        {"through the positions' own type", relType("IAC_POS_ACT"), pos1, 1, act2, 0},
        // Communication and message flow between partners.
        {"two positions communicate", relType(139), pos1, 1, pos2, 0},
        {"a position and a unit communicate", relType(139), pos1, 1, unit, 0},
        {"a system communicates with a unit", relType(139), system, 1, unit, 0},
        {"an activity does not communicate", relType(139), act1, 1, pos1, 9},
        {"a position does not communicate with itself", relType(139), pos1, 1, pos1, 86},
        {"a message between units", relType(42), unit, 1, object(3, "Workshop"), 0},
        // The activity hierarchy: one parent, no cycles.
        {"the part exists", relType(7), act1, 1, act2, 10},
        {"a second parent", relType(7), act3, 1, act2, 11},
        {"a cycle", relType(7), act2, 1, act1, 12},
        {"an activity as its own part", relType(7), act3, 1, act3, 12},
        {"a new part", relType(7), act2, 1, act3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.type, nullptr);
        ResetMsg();
        EXPECT_EQ(
            ValidateNewRel(m_doc.get(), c.first, c.direction, c.second, c.type, nullptr, false),
            c.message == 0 ? 1 : 0);
        EXPECT_EQ(PendingMsgNumber(), c.message);
    }
}

TEST_F(DictRelValidationShippedTest, EveryLineADiagramDrawsJoinsItsEndsTypes)
{
    // A line symbol type of a diagram draws a relation type between the object
    // types its end rectangles draw: the check must accept that relation.
    int lines = 0;
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        const auto *line = dynamic_cast<const CDiagRelLineType *>(type.get());
        if (!line)
            continue;
        auto *drawn = dynamic_cast<CDictRelType *>(line->m_dictType);
        const CDiagRelRectType *from = line->m_rectTypes[0];
        const CDiagRelRectType *to = line->m_rectTypes[1];
        ASSERT_TRUE(drawn && from && to) << line->m_id;
        auto *source = new CDictObj(m_doc.get(), from->m_dictType, QStringLiteral("S"));
        auto *target = new CDictObj(m_doc.get(), to->m_dictType, QStringLiteral("T"));
        ResetMsg();
        EXPECT_EQ(ValidateNewRel(m_doc.get(), source, 1, target, drawn, nullptr, false), 1)
            << "line type " << line->m_id << ": message " << PendingMsgNumber();
        ++lines;
    }
    EXPECT_GT(lines, 20);

    // Each relation type standing for a generic one joins members of its ends.
    int derived = 0;
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        const auto *rel = dynamic_cast<const CDictRelType *>(type.get());
        const auto *generic =
            rel ? dynamic_cast<const CDictRelType *>(rel->GetSingleListItem()) : nullptr;
        if (!generic)
            continue;
        EXPECT_TRUE(RelTypeRules::isGeneric(generic)) << rel->m_id;
        EXPECT_FALSE(RelTypeRules::isGeneric(rel)) << rel->m_id;
        const auto member = [](const CObjType *end, const CObjType *family) {
            return end && (end == family || end->IncludesType(family));
        };
        EXPECT_TRUE(member(rel->m_ref, generic->m_ref)) << rel->m_id;
        EXPECT_TRUE(member(rel->m_isRef, generic->m_isRef)) << rel->m_id;
        EXPECT_EQ(rel->m_roles, generic->m_roles) << rel->m_id;
        ++derived;
    }
    EXPECT_GT(derived, 0);
}

TEST_F(DictRelValidationShippedTest, FlowsCountAsTheTypeOfTheirEndsAndAreMadeGeneric)
{
    CDictObj *act1 = object(2, "Advise");
    CDictObj *act2 = object(2, "Order");
    CDictObj *dec = object(20, "In stock?");
    CDictRelType *activities = relType("FLO_ACT_ACT");
    ASSERT_NE(activities, nullptr);

    // A relation made through the activities' flow type is a flow, with its
    // flow object.
    EXPECT_EQ(RelTypeToCreate(activities), relType(56));
    EXPECT_EQ(RelTypeToCreate(relType(7)), relType(7));
    EXPECT_EQ(RelTypeToCreate(relType(56)), relType(56));
    EXPECT_EQ(RelTypeToCreate(nullptr), nullptr);
    // Made with the activities' flow type, a relation is a flow all the same.
    auto *flow = new CDictRel(m_doc.get(), activities, nullptr, act1, act2);
    EXPECT_EQ(flow->type(), relType(56));
    EXPECT_NE(flow->m_intermediate, nullptr);
    auto *toDecision = new CDictRel(m_doc.get(), relType(56), nullptr, act1, dec);
    auto *part = new CDictRel(m_doc.get(), relType(7), nullptr, act1, act2);

    EXPECT_TRUE(RelCountsAsType(flow, activities));
    EXPECT_TRUE(RelCountsAsType(flow, relType(56)));
    EXPECT_FALSE(RelCountsAsType(toDecision, activities)); // ends of other types
    EXPECT_TRUE(RelCountsAsType(toDecision, relType("FLO_ACT_DEC")));
    EXPECT_FALSE(RelCountsAsType(part, activities)); // same ends, another type
    EXPECT_TRUE(RelCountsAsType(part, relType(7)));
    EXPECT_FALSE(RelCountsAsType(flow, relType(7)));
    EXPECT_FALSE(RelCountsAsType(flow, nullptr));
}

TEST_F(DictRelValidationShippedTest, ActivitiesPlacedOnTheirRootsFlowDiagramBecomeItsParts)
{
    CDictObj *root = object(2, "Sell");
    CDictObj *part = object(2, "Advise");
    CDictObj *other = object(2, "Repair");
    CDictRel *made = nullptr;
    ASSERT_EQ(part->CreateRootRel(m_doc.get(), nullptr, root, &made), 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_type, relType(7));
    EXPECT_EQ(made->m_source, root);
    EXPECT_EQ(made->m_target, part);

    // Placed again: the relation is there, nothing new and nothing pending.
    ASSERT_EQ(part->CreateRootRel(m_doc.get(), nullptr, root, &made), 1);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(PendingMsgNumber(), 0u);
    EXPECT_EQ(part->m_incoming.size(), 1u);

    // The root's own parent cannot become its part, nor can the root itself.
    ASSERT_EQ(root->CreateRootRel(m_doc.get(), nullptr, other, &made), 1);
    EXPECT_EQ(other->CreateRootRel(m_doc.get(), nullptr, root, &made), 0);
    EXPECT_EQ(root->CreateRootRel(m_doc.get(), nullptr, root, &made), 0);
    EXPECT_EQ(made, nullptr);
}

} // namespace
