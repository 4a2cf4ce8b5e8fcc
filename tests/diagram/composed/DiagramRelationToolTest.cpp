// Drawing relation lines between symbols with the relation tool of the
// diagram's tool bar in the running program, through the relation choice.
#include "DiagramEditorFixture.h"

#include <CDlgRelChoice.h>
#include <CRelListCtrl.h>
#include <ToolTables.h>

#include <CDiagRelLineType.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <DictRelValidation.h>

#include <CommandId.h>
#include <NumberedMessages.h>

#include <QDialogButtonBox>
#include <QPushButton>

namespace {

class DiagramRelationToolTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        // A flow diagram and two symbols that a line type of it joins.
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (type && !type->IsGenKind1Or2() && !m_a)
                findPair(diagram);
        }
        ASSERT_NE(m_a, nullptr) << "no two symbols a line tool joins";
        m_diagram->m_zoom = 100;
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
        m_view->UpdateScrollSizes(false);
    }

    void findPair(CDiagObj *diagram)
    {
        const std::vector<CDiagRelRect *> rects = rectsOf(diagram);
        for (CDiagRelRect *a : rects) {
            for (CDiagRelRect *b : rects) {
                CDiagRelRect *from = nullptr;
                CDiagRelRect *to = nullptr;
                CDiagRelLineType *lineType = nullptr;
                if (a == b
                    || CDiagRelLine::ValidateNewRelationLine(diagram, a->GetCenter(),
                                                             b->GetCenter(), nullptr, &from,
                                                             &to, &lineType)
                    || from != a || to != b)
                    continue;
                m_diagram = diagram;
                m_lineType = lineType;
                m_a = a;
                m_b = b;
                return;
            }
        }
        ResetMsg();
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
    CDiagRelLineType *m_lineType = nullptr;
    int m_command = CDiagVw::CmdAddRelation;
    CDiagRelRect *m_a = nullptr;
    CDiagRelRect *m_b = nullptr;
};

} // namespace

TEST_F(DiagramRelationToolTest, AGestureFromAToBMakesOneLineWithTheChosenRelationInOneStep)
{
    // A relation of the line's kind between the two objects that no symbol
    // of this diagram shows yet: the relation choice offers it.
    auto *relType = dynamic_cast<CDictRelType *>(m_lineType->m_dictType);
    auto *source = dynamic_cast<CDictObj *>(m_a->GetShownElement());
    auto *target = dynamic_cast<CDictObj *>(m_b->GetShownElement());
    ASSERT_TRUE(source && target);
    const int32_t trx = m_doc->BeginUndoTrx();
    auto *existing = new CDictRel(m_doc, RelTypeToCreate(relType), nullptr, source, target);
    m_doc->EndUndoTrx(trx);

    const size_t outgoing = m_a->m_outgoing.size();
    const size_t incoming = m_b->m_incoming.size();
    const size_t symbols = m_diagram->symbols().size();
    ASSERT_TRUE(m_app.toolBarCommand(m_command));
    int offered = -1;
    m_app.prompt().dialogAnswers = {[&offered](QDialog &dialog) {
        auto *choice = qobject_cast<CDlgRelChoice *>(&dialog);
        if (!choice)
            return int(QDialog::Rejected);
        offered = choice->list()->topLevelItemCount();
        choice->list()->topLevelItem(0)->setSelected(true);
        choice->buttons()->button(QDialogButtonBox::Ok)->click();
        return choice->result();
    }};
    const QPoint from = pixelOf(m_view, m_a->GetCenter());
    const QPoint to = m_view->LPtoDP(m_b->GetCenter()).toQPoint();
    drag(m_view, from, to);

    EXPECT_EQ(offered, 1) << qPrintable(m_app.prompt().dialogsRun.join(','));
    ASSERT_EQ(m_a->m_outgoing.size(), outgoing + 1) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(m_b->m_incoming.size(), incoming + 1);
    CDiagRelLine *line = m_a->m_outgoing.back();
    EXPECT_EQ(m_b->m_incoming.back(), line);
    EXPECT_EQ(line->GetShownElement(), existing);
    EXPECT_EQ(line->type(), m_lineType);
    EXPECT_EQ(m_diagram->symbols().size(), symbols + 1);
    EXPECT_EQ(m_view->currentType(), nullptr); // the select tool again
    EXPECT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{line});

    // The undone line leaves the selection with the diagram.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(m_view->GetSelectedSymbols().empty());
    EXPECT_EQ(m_a->m_outgoing.size(), outgoing);
    EXPECT_EQ(m_b->m_incoming.size(), incoming);
    EXPECT_EQ(m_diagram->symbols().size(), symbols);
}

TEST_F(DiagramRelationToolTest, ANewRelationIsMadeWhenNoneExists)
{
    const size_t objects = m_doc->GetObjList().size();
    ASSERT_TRUE(m_app.toolBarCommand(m_command));
    drag(m_view, pixelOf(m_view, m_a->GetCenter()), m_view->LPtoDP(m_b->GetCenter()).toQPoint());
    ASSERT_FALSE(m_a->m_outgoing.empty()) << qPrintable(m_app.prompt().boxTexts());
    auto *rel = dynamic_cast<CDictRel *>(m_a->m_outgoing.back()->GetShownElement());
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->m_source, m_a->GetShownElement());
    EXPECT_EQ(rel->m_target, m_b->GetShownElement());
    EXPECT_GT(m_doc->GetObjList().size(), objects);
}

TEST_F(DiagramRelationToolTest, EndsCloserThan70UnitsAreRefusedWithMessage44)
{
    const size_t symbols = m_diagram->symbols().size();
    const size_t objects = m_doc->GetObjList().size();
    ASSERT_TRUE(m_app.toolBarCommand(m_command));
    // From inside A, just over its right edge: 4 pixels are 30 units.
    const Rect r = m_a->GetRect();
    const QPoint from = pixelOf(m_view, Point(r.right - 15, (r.top + r.bottom) / 2));
    drag(m_view, from, from + QPoint(4, 0));
    EXPECT_EQ(PendingMsgNumber(), 44u);
    EXPECT_EQ(m_diagram->symbols().size(), symbols);
    EXPECT_EQ(m_doc->GetObjList().size(), objects);
}
