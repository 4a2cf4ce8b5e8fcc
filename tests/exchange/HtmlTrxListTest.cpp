// Undo transactions over the document's own undo units: an operation's
// changes are undone together, a single change stays an ordinary undo step,
// and a failed operation is taken back without a record.

#include "HtmlDocument.h"
#include "HtmlTrxList.h"

#include <gtest/gtest.h>

namespace {

class HtmlTrxListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_doc = HtmlDocument::fromBytes("<html><body><p title=\"0\">x</p></body></html>");
        ASSERT_NE(m_doc, nullptr);
    }
    // One change: the title becomes the text.
    void change(const char *title)
    {
        m_doc->tags(QStringLiteral("p"))
            .value(0)
            .setAttribute(QStringLiteral("title"), QLatin1String(title));
    }
    QString title() const
    {
        return m_doc->tags(QStringLiteral("p")).value(0).attribute(QStringLiteral("title"));
    }
    // The Undo command: a recorded transaction, else one unit.
    void undoCommand()
    {
        if (!m_trx.RollbackTrx(*m_doc, -1))
            m_doc->undo();
    }

    std::unique_ptr<HtmlDocument> m_doc;
    HtmlTrxList m_trx;
};

TEST_F(HtmlTrxListTest, OneChangeIsAnOrdinaryUndo)
{
    const int base = m_trx.StartTrxHtml(*m_doc);
    change("1");
    m_trx.SaveTrxUndoInfo(*m_doc, base);
    EXPECT_TRUE(m_trx.records().isEmpty());
    EXPECT_FALSE(m_trx.RollbackTrx(*m_doc, -1));
    EXPECT_EQ(title(), QStringLiteral("1"));
    undoCommand();
    EXPECT_EQ(title(), QStringLiteral("0"));
    // An empty stack: nothing to take back.
    EXPECT_FALSE(m_trx.RollbackTrx(*m_doc, -1));
    EXPECT_FALSE(m_doc->undo());
}

TEST_F(HtmlTrxListTest, ThreeChangesAreOneUndo)
{
    change("a"); // before the operation
    const int base = m_trx.StartTrxHtml(*m_doc);
    EXPECT_EQ(base, 1);
    change("1");
    change("2");
    change("3");
    m_trx.SaveTrxUndoInfo(*m_doc, base);
    ASSERT_EQ(m_trx.records().size(), 1);
    EXPECT_EQ(m_trx.records()[0].firstUnit, 1);
    EXPECT_EQ(m_trx.records()[0].unitCount, 3);

    // A single change after the transaction is undone alone first.
    change("4");
    undoCommand();
    EXPECT_EQ(title(), QStringLiteral("3"));
    undoCommand();
    EXPECT_EQ(title(), QStringLiteral("a"));
    EXPECT_TRUE(m_trx.records().isEmpty());
    undoCommand();
    EXPECT_EQ(title(), QStringLiteral("0"));
    EXPECT_EQ(m_doc->undoUnitCount(), 0);
}

TEST_F(HtmlTrxListTest, AFailedOperationIsTakenBackUnrecorded)
{
    change("a");
    int base = m_trx.StartTrxHtml(*m_doc);
    change("1");
    m_doc->tags(QStringLiteral("p")).value(0).setInnerHtml(QStringLiteral("<b>new</b>"));
    EXPECT_TRUE(m_trx.RollbackTrx(*m_doc, base));
    EXPECT_TRUE(m_trx.records().isEmpty());
    EXPECT_EQ(title(), QStringLiteral("a"));
    EXPECT_EQ(m_doc->tags(QStringLiteral("p")).value(0).innerHtml(), QStringLiteral("x"));
    EXPECT_EQ(m_doc->undoUnitCount(), 1);

    // An operation that changed nothing: nothing recorded, nothing undone.
    base = m_trx.StartTrxHtml(*m_doc);
    m_trx.SaveTrxUndoInfo(*m_doc, base);
    EXPECT_TRUE(m_trx.records().isEmpty());
    EXPECT_TRUE(m_trx.RollbackTrx(*m_doc, base));
    EXPECT_EQ(title(), QStringLiteral("a"));
}

} // namespace
