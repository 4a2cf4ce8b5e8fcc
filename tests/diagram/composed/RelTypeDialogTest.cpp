// The relation-type choice on the demo project's objects: the list of types
// in both directions, the texts of the other end, and the answer.
#include "ComposedApp.h"

#include <CDlgRelType.h>

#include <CDictObj.h>
#include <CDictObjType.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CProjDoc.h>

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Exercises CDlgRelType on objects of the demo project without a call to exec(). A test sets the
// source, and if it likes the target, calls ensureInitialized() and then reads the rows; accept()
// stands in for a click on OK. The answer is read back from m_pResult, m_bOutgoing and result().
// Objects and relation types are borrowed from the document that SetUp() opens, so nothing here
// deletes them.
class RelTypeDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started());
        m_doc = m_app.openDemo();
        ASSERT_NE(m_doc, nullptr);
    }

    // Keeps the order of the rows, so an index into the result is also a row number and can be
    // compared with outgoingCount().
    QStringList texts(const CDlgRelType &dialog) const
    {
        QStringList out;
        for (int i = 0; i < dialog.list()->topLevelItemCount(); ++i)
            out.append(dialog.list()->topLevelItem(i)->text(0));
        return out;
    }

    // The first object whose type may be related to its own type both ways.
    CDictObj *objectRelatedBothWays(CDictRelType **relType) const
    {
        for (const auto &obj : m_doc->GetObjList()) {
            auto *dictObj = dynamic_cast<CDictObj *>(obj.get());
            const auto *type =
                dictObj ? dynamic_cast<const CDictObjType *>(dictObj->type()) : nullptr;
            if (!type)
                continue;
            for (CDictRelType *rt : type->m_refRelTypes) {
                // Both ends must be the object's own type, so that the one relation type fits the
                // object as source and as target. Types with code 2 or 4 are passed over.
                if (rt && rt->m_typeCode != 2 && rt->m_typeCode != 4 && rt->m_ref == type
                    && rt->m_isRef == type) {
                    *relType = rt;
                    return dictObj;
                }
            }
        }
        // *relType is left untouched here, so the caller has to test the returned object first.
        return nullptr;
    }

    ComposedApp m_app;
    CProjDoc *m_doc = nullptr;
};

} // namespace

TEST_F(RelTypeDialogTest, ATypeOfBothDirectionsIsListedTwiceAndThePositionGivesTheDirection)
{
    CDictRelType *relType = nullptr;
    CDictObj *source = objectRelatedBothWays(&relType);
    if (!source)
        GTEST_SKIP() << "no type relates to itself";
    for (const int pick : {0, 1}) {
        SCOPED_TRACE(pick);
        CDlgRelType dialog;
        dialog.m_pSource = source;
        dialog.ensureInitialized();
        const QStringList items = texts(dialog);
        ASSERT_GT(dialog.outgoingCount(), 0);
        // Strictly more rows than outgoing ones means at least one incoming row: 5 rows with 3
        // outgoing leave rows 3 and 4.
        ASSERT_GT(items.size(), dialog.outgoingCount());
        const QString name = source->GetDisplayName(3);
        // Outgoing first (the source's name leads), then incoming.
        EXPECT_TRUE(items.front().startsWith(name + QLatin1Char(' ')));
        EXPECT_TRUE(items.back().endsWith(QLatin1Char(' ') + name));
        EXPECT_TRUE(items.front().contains(QStringLiteral("Existing-")));
        // The same type stands once in each direction.
        int outgoingRow = -1, incomingRow = -1;
        for (int i = 0; i < items.size(); ++i) {
            const auto id = dialog.list()->topLevelItem(i)->data(0, Qt::UserRole).toInt();
            // A row also counts when it carries the id of the type's single list item; that
            // pointer may be null and is tested first.
            if (id != relType->m_id
                && !(relType->GetSingleListItem() && id == relType->GetSingleListItem()->m_id))
                continue;
            (i < dialog.outgoingCount() ? outgoingRow : incomingRow) = i;
        }
        // Still -1 if no row of that direction carried the id.
        ASSERT_GE(outgoingRow, 0);
        ASSERT_GE(incomingRow, 0);
        QTreeWidgetItem *chosen = dialog.list()->topLevelItem(pick ? incomingRow : outgoingRow);
        dialog.list()->setCurrentItem(chosen);
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_NE(dialog.m_pResult, nullptr);
        EXPECT_EQ(dialog.m_bOutgoing, pick ? 0 : 1);
    }
}

TEST_F(RelTypeDialogTest, WithATargetOnlyItsTypesAreListedUnderItsNameAndOkWantsAnItem)
{
    const CDictRel *rel = nullptr;
    // The first usable relation is kept; the null checks stand before m_typeCode is read through
    // m_type.
    for (const auto &obj : m_doc->GetObjList()) {
        auto *r = dynamic_cast<const CDictRel *>(obj.get());
        if (!rel && r && r->m_source && r->m_target && r->m_type && r->m_type->m_typeCode != 2
            && r->m_type->m_typeCode != 4)
            rel = r;
    }
    ASSERT_NE(rel, nullptr);
    CDlgRelType dialog;
    dialog.m_pSource = rel->m_source;
    dialog.m_pTarget = rel->m_target;
    dialog.ensureInitialized();
    const QStringList items = texts(dialog);
    ASSERT_FALSE(items.isEmpty());
    const QString target = rel->m_target->GetDisplayName(3);
    for (const QString &text : items) {
        EXPECT_TRUE(text.contains(target)) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("Existing-"))) << qPrintable(text);
    }
    // Without a selected item OK does nothing.
    dialog.list()->clearSelection();
    // In Qt the current item is separate from the selection, so both are cleared.
    dialog.list()->setCurrentItem(nullptr);
    dialog.accept();
    EXPECT_EQ(dialog.m_pResult, nullptr);
    // Rejected is 0, the result a QDialog starts with, so accept() has not finished the dialog.
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}
