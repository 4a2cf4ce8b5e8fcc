// The objects a symbol's text line reaches over relation steps, with the
// dictionary the build ships: a step naming a relation type that stands for a
// generic one (the flow between two activities) reaches the relations made
// with the generic type between objects of those types, and no others.

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CLayTemplObj.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "ModelState.h"
#include "SymbolTexts.h"
#include "TypeDictionary.h"

#include "ShippedDictionary.h"

#include "TestClasses.h"

#include <gtest/gtest.h>

namespace {

class SymbolTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        QString error;
        m_scope = ShippedDictionary::install(&error);
        ASSERT_NE(m_scope, nullptr) << error.toStdString();
        m_doc = std::make_unique<CProjDoc>();
        m_doc->OnNewDocument();
    }

    CDictObj *object(int32_t typeId, const char *name)
    {
        return new CDictObj(m_doc.get(), FindObjTypeById(typeId), QString::fromLatin1(name));
    }
    static CDictRelType *relType(const char *shortCode)
    {
        return dynamic_cast<CDictRelType *>(FindObjTypeByName(QString::fromLatin1(shortCode)));
    }
    static CLayTemplObj outgoingTargets(CDictRelType *type)
    {
        CLayTemplObj line;
        line.m_type = CLayTemplObj::SourceOneStep;
        line.m_bin = CLayTemplObj::FlagShowObjects;
        line.m_steps[0].relType.set(type);
        line.m_steps[0].relStart = 1;
        line.m_steps[0].relEnd = 2;
        return line;
    }

    std::unique_ptr<TypeDictionaryScope> m_scope;
    std::unique_ptr<CProjDoc> m_doc;
};

TEST_F(SymbolTextsTest, AStepOfAStandInTypeReachesTheGenericRelationsBetweenItsEndTypes)
{
    CDictRelType *actToAct = relType("FLO_ACT_ACT");
    ASSERT_NE(actToAct, nullptr);
    CDictRelType *flow = RelTypeToCreate(actToAct);
    ASSERT_NE(flow, actToAct);

    CDictObj *order = object(2, "Order");
    CDictObj *deliver = object(2, "Deliver");
    CDictObj *done = object(99, "Done");
    new CDictRel(m_doc.get(), flow, nullptr, order, deliver);
    new CDictRel(m_doc.get(), flow, nullptr, order, done);

    const std::vector<CObj *> reached =
        SymbolTexts::CollectRelatedObjs(outgoingTargets(actToAct), order, nullptr);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0], deliver);

    // The generic type itself reaches every flow.
    EXPECT_EQ(SymbolTexts::CollectRelatedObjs(outgoingTargets(flow), order, nullptr).size(), 2u);
}

} // namespace
