/*
 * Checks what the model hooks do when objects and relations are made or deleted. The startup hooks
 * fill in values as a side effect of newRel: a label on the flow of a decision's outcome, an order
 * number on a sub-activity. The last test puts its own functions in as view hooks and records the
 * ids they receive.
 */
#include "ObjTestSupport.h"

#include "Variant.h"

using namespace ObjTest;

namespace {

class ModelHooksTest : public ObjFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it resets the model state and builds the dictionary.
        ObjFixture::SetUp();
        ModelHooks::bindStartupTypeHooks();
    }
};

TEST_F(ModelHooksTest, DecisionOutcomesAreLabelledInOrder)
{
    CDictObj *dec = newObj(d.decision, QStringLiteral("D"));
    QStringList labels;
    for (int i = 0; i < 3; ++i) {
        CDictObj *target = newObj(d.activity, QStringLiteral("A%1").arg(i));
        CDictRel *rel = newRel(d.outcome, dec, target);
        labels << rel->m_intermediate->GetAtrValueText(1046);
    }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Yes"), QStringLiteral("No"),
                                   QStringLiteral("Other")}));
    // The label is one undo step with the relation.
    const auto outgoing = dec->m_outgoing.size();
    // Were the label a step of its own, undoing the latest transaction would leave the relation in
    // place.
    doc.UndoTrx(doc.GetUndoTrxId(), false);
    EXPECT_EQ(dec->m_outgoing.size(), outgoing - 1);
}

TEST_F(ModelHooksTest, SubActivitiesAreNumberedUnlessTheyHaveANumber)
{
    CDictObj *parent = newObj(d.activity, QStringLiteral("P"));
    CDictObj *first = newObj(d.activity, QStringLiteral("1"));
    CDictObj *second = newObj(d.activity, QStringLiteral("2"));
    CDictObj *numbered = newObj(d.activity, QStringLiteral("3"));
    // Set before newRel, because the hook numbers a sub-activity when its relation is made; the 7
    // must survive that.
    numbered->SetAtrValue(CObj::SetNoUndo, &doc, d.order, Variant::fromLong(7));
    newRel(d.sub, parent, first);
    newRel(d.sub, parent, second);
    newRel(d.sub, parent, numbered);
    EXPECT_EQ(first->m_values.longAt(3), 1);
    EXPECT_EQ(second->m_values.longAt(3), 2);
    EXPECT_EQ(numbered->m_values.longAt(3), 7);
}

TEST_F(ModelHooksTest, ViewHooksSeeNewAndDoomedObjects)
{
    std::vector<int32_t> inserted, removed;
    ModelHooks::setInsertInViews([&](CProjDoc *, CObj *obj, int) { inserted.push_back(obj->m_id); });
    ModelHooks::setRemoveFromViews([&](CProjDoc *, CObj *obj) { removed.push_back(obj->m_id); });
    CDictObj *a = newObj(d.activity, QStringLiteral("A"));
    // Read before the deletion, so that the checks need not touch the deleted object.
    const int32_t id = a->m_id;
    inTrx([&] { a->Delete(CObj::DeleteUndo, &doc, true); });
    EXPECT_EQ(inserted, std::vector<int32_t>{id});
    EXPECT_EQ(removed, std::vector<int32_t>{id});
}

} // namespace
