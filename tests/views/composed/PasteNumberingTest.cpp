// The number a pasted object carries, in the running program: a copy pasted
// into its own project takes its type's next number, an object cut and
// pasted back keeps its own, and an object dropped on another project keeps
// its number while no object there carries it. No two objects of one type
// end up sharing a number.
#include "ComposedApp.h"
#include "ObjectListSupport.h"

#include <CDlgDelete.h>
#include <CListVw.h>
#include <CTreeModel.h>
#include <CTreeVw.h>
#include <ObjDragData.h>

#include <CDiagObj.h>
#include <CDictObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <CommandId.h>

#include <QMimeData>

#include <algorithm>
#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace {

std::vector<CDictObj *> objectsNamed(CProjDoc *doc, const QString &name)
{
    std::vector<CDictObj *> found;
    for (const auto &obj : doc->GetObjList()) {
        auto *dict = dynamic_cast<CDictObj *>(obj.get());
        if (dict && dict->GetName() == name)
            found.push_back(dict);
    }
    return found;
}

// The numbers two objects of one type share, as the analysis reports them.
QStringList sharedNumbers(CProjDoc *doc)
{
    std::map<std::pair<const CObjType *, int32_t>, int> seen;
    QStringList shared;
    for (const auto &obj : doc->GetObjList()) {
        const auto *dict = dynamic_cast<const CDictObj *>(obj.get());
        if (dict && dict->m_number && ++seen[{dict->type(), dict->m_number}] == 2)
            shared.append(dict->type()->m_name + QLatin1Char(' ')
                          + QString::number(dict->m_number));
    }
    return shared;
}

class PasteNumberingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        m_demo = m_app.openDemo();
        ASSERT_NE(m_demo, nullptr) << qPrintable(m_app.prompt().boxTexts());
    }

    // The one object of the name, selected alone in the list that finds it.
    CListVw *selectInList(CObj *obj)
    {
        CListVw *list = ListObjects(m_app, m_demo, obj->GetName());
        if (list)
            list->SelectObject(obj);
        return list;
    }

    ComposedApp m_app;
    CProjDoc *m_demo = nullptr;
};

} // namespace

TEST_F(PasteNumberingTest, ACopyTakesTheNextNumberAndACutObjectPastedBackKeepsItsOwn)
{
    const std::vector<CDictObj *> mechanics = objectsNamed(m_demo, QStringLiteral("Mechanic"));
    ASSERT_EQ(mechanics.size(), 1u);
    CDictObj *original = mechanics.front();
    const int32_t number = original->m_number;
    ASSERT_NE(number, 0);
    const int32_t next = m_demo->GetTypeCounter(original->type(), false) + 1;

    CListVw *list = selectInList(original);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(m_app.command(CommandId::EditCopy));
    ASSERT_TRUE(m_app.command(CommandId::EditPaste)) << qPrintable(m_app.prompt().boxTexts());
    const std::vector<CObj *> rows = ListRows(list);
    ASSERT_EQ(rows.size(), 2u);
    CObj *copy = rows.front() == original ? rows.back() : rows.front();
    EXPECT_EQ(original->m_number, number);
    EXPECT_EQ(static_cast<CDictObj *>(copy)->m_number, next);
    EXPECT_EQ(list->itemText(copy, CListVw::ColIdNum), QString::number(next));
    EXPECT_TRUE(sharedNumbers(m_demo).isEmpty()) << qPrintable(sharedNumbers(m_demo).join(", "));

    // Cut and pasted back, the original comes again as the mechanic it was.
    list->SelectObject(original);
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
    ASSERT_TRUE(m_app.command(CommandId::EditCut));
    ASSERT_FALSE(m_demo->ContainsObj(original));
    ASSERT_TRUE(m_app.command(CommandId::EditPaste)) << qPrintable(m_app.prompt().boxTexts());
    std::vector<int32_t> numbers;
    for (CDictObj *mechanic : objectsNamed(m_demo, QStringLiteral("Mechanic")))
        numbers.push_back(mechanic->m_number);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int32_t>{number, next}));
}

TEST_F(PasteNumberingTest, APastedFlowDiagramItsObjectsAndItsFlowsShareNoNumber)
{
    const std::vector<CDictObj *> found = objectsNamed(m_demo, QStringLiteral("Selling a bicycle"));
    ASSERT_EQ(found.size(), 1u);
    auto *original = dynamic_cast<CDiagObj *>(found.front());
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(sharedNumbers(m_demo).isEmpty());
    ASSERT_NE(selectInList(original), nullptr);
    ASSERT_TRUE(m_app.command(CommandId::EditCopy));
    ASSERT_TRUE(m_app.command(CommandId::EditPaste)) << qPrintable(m_app.prompt().boxTexts());
    const std::vector<CDictObj *> diagrams = objectsNamed(m_demo, original->GetName());
    ASSERT_EQ(diagrams.size(), 2u);
    EXPECT_TRUE(sharedNumbers(m_demo).isEmpty()) << qPrintable(sharedNumbers(m_demo).join(", "));
}

TEST_F(PasteNumberingTest, AnObjectDroppedOnAnotherProjectKeepsItsNumberWhileItIsFree)
{
    const std::vector<CDictObj *> found = objectsNamed(m_demo, QStringLiteral("Mechanic"));
    ASSERT_EQ(found.size(), 1u);
    CDictObj *original = found.front();
    m_app.tree(m_demo); // the demo's tree holds its identity for the drag
    CProjDoc *target = m_app.newProject(QStringLiteral("Target"));
    ASSERT_NE(target, nullptr);
    CTreeVw *tree = m_app.tree(target);
    ASSERT_TRUE(tree && tree->model());
    const auto drop = [&] {
        std::unique_ptr<QMimeData> data(ObjDragData::encode(m_demo, {original->id()}));
        m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
        tree->model()->dropMimeData(data.get(), Qt::CopyAction, -1, -1, tree->model()->rootIndex());
    };
    drop();
    std::vector<CDictObj *> copies = objectsNamed(target, original->GetName());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.front()->m_number, original->m_number);

    // The second copy finds the number taken by the first.
    drop();
    copies = objectsNamed(target, original->GetName());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies.front()->m_number, copies.back()->m_number);
    EXPECT_TRUE(sharedNumbers(target).isEmpty()) << qPrintable(sharedNumbers(target).join(", "));
}
