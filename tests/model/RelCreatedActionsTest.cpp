// What the model does by itself when relations are made, and what it tells
// the document's views.
#include "ObjTestSupport.h"

#include "ViewHint.h"

#include "Variant.h"
#include "View.h"

using namespace ObjTest;

namespace {

using RelCreatedActionsTest = ObjFixture;

// Each pass makes an outcome relation from the same decision and reads attribute 1046 from the
// relation's intermediate object, not from the relation or its target.
TEST_F(RelCreatedActionsTest, DecisionOutcomesAreLabelledInOrder)
{
    CDictObj *dec = newObj(d.decision, QStringLiteral("D"));
    QStringList labels;
    for (int i = 0; i < 3; ++i) {
        CDictObj *target = newObj(d.activity, QStringLiteral("A%1").arg(i));
        CDictRel *rel = newRel(d.outcome, dec, target);
        labels << rel->m_intermediate->GetAtrValueText(1046);
    }
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Other")}));
    // The label is one undo step with the relation.
    const auto outgoing = dec->m_outgoing.size();
    // Undoing the newest transaction must take the third relation away again. Had the label been
    // recorded as a transaction of its own, this undo would remove only the label and the count
    // below would not drop.
    doc.UndoTrx(doc.GetUndoTrxId(), false);
    EXPECT_EQ(dec->m_outgoing.size(), outgoing - 1);
}

TEST_F(RelCreatedActionsTest, SubActivitiesAreNumberedUnlessTheyHaveANumber)
{
    CDictObj *parent = newObj(d.activity, QStringLiteral("P"));
    CDictObj *first = newObj(d.activity, QStringLiteral("1"));
    CDictObj *second = newObj(d.activity, QStringLiteral("2"));
    CDictObj *numbered = newObj(d.activity, QStringLiteral("3"));
    // The number is set before the relation is made, so it is already there when the numbering
    // runs. 7 differs from 3, the number a third sub-activity would otherwise get.
    numbered->SetAtrValue(CObj::SetNoUndo, &doc, d.order, Variant::fromLong(7));
    newRel(d.sub, parent, first);
    newRel(d.sub, parent, second);
    newRel(d.sub, parent, numbered);
    EXPECT_EQ(first->m_values.longAt(3), 1);
    EXPECT_EQ(second->m_values.longAt(3), 2);
    EXPECT_EQ(numbered->m_values.longAt(3), 7);
}

// A view that keeps the notices its document sends.
class NoticeView : public View
{
public:
    std::vector<std::pair<int, int32_t>> notices;
    void OnUpdate(View *, int hint, SerialObject *hintObject) override
    {
        const auto *obj = dynamic_cast<const CObj *>(hintObject);
        // An id of 0 marks a notice whose hint object is null or not a CObj.
        notices.emplace_back(hint, obj ? obj->m_id : 0);
    }
    int count(int hint) const
    {
        return int(std::count_if(notices.begin(), notices.end(),
                                 [hint](const auto &n) { return n.first == hint; }));
    }
};

TEST_F(RelCreatedActionsTest, ViewsHearOfNewAndDoomedObjectsAndOfEachTransactionsEndOnce)
{
    NoticeView view;
    doc.AddView(&view);
    CDictObj *a = nullptr;
    CDictObj *b = nullptr;
    // Two objects and a relation in one transaction: one end notice.
    inTrx([&] {
        a = new CDictObj(&doc, d.activity, QStringLiteral("A"));
        b = new CDictObj(&doc, d.activity, QStringLiteral("B"));
        new CDictRel(&doc, d.sub, nullptr, a, b);
    });
    // Two objects and one relation give three notices, so the relation is announced too.
    EXPECT_EQ(view.count(HintObjectAdded), 3);
    EXPECT_EQ(view.count(HintTrxEnd), 1);
    ASSERT_FALSE(view.notices.empty());
    EXPECT_EQ(view.notices.back().first, HintTrxEnd) << "the end comes after the objects";

    view.notices.clear();
    // The id is taken before the deletion, so the search below need not read the deleted object.
    const int32_t id = a->m_id;
    inTrx([&] { a->Delete(CObj::DeleteUndo, &doc, true); });
    EXPECT_NE(std::find(view.notices.begin(), view.notices.end(),
                        std::make_pair(int(HintObjectRemoved), id)),
              view.notices.end());
    EXPECT_EQ(view.count(HintTrxEnd), 1);
    // The view is a local and the document outlives it, so it has to leave the document's list
    // before this scope ends.
    doc.RemoveView(&view);
}

} // namespace
