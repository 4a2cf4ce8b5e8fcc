// Elements copied in one open project and pasted, or dropped, into another in
// the running program: a diagram comes over with what it shows, in one undo
// step of the target, and a copied application keeps its place in the
// information system that carries the same key in the target. A matrix
// comes with its rows, its columns and the relations in its cells.
#include "ComposedApp.h"
#include "ObjectListSupport.h"

#include <CDlgDelete.h>
#include <CListVw.h>
#include <CTreeModel.h>
#include <CTreeVw.h>
#include <ObjDragData.h>

#include <CDiagObj.h>
#include <CDiagRelCol.h>
#include <CMatObj.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <CProjDoc.h>

#include <CommandId.h>
#include <DlgItem.h>

#include <QMimeData>

#include <memory>
#include <set>

#include <gtest/gtest.h>

namespace {

// These tests move elements from one open project to another along two routes: copying in the
// source's object list and pasting in the target's tree, or encoding ids as drag data and dropping
// them on the root of the target's tree model. Results are looked up by name in the target and
// compared with the source, by counts, by ownership and by relations. Undo is then run on the
// target to see how much one step takes back. The relation type id declared here identifies the
// relation that ties a pasted application to its system.
constexpr int32_t SystemComposition = 38;

// Returns null when no dictionary object has the name. A second match records a failure but does
// not stop the search, and the later object is then returned, so tests rely on names being unique
// within a project.
CDictObj *named(CProjDoc *doc, const QString &name)
{
    CDictObj *found = nullptr;
    for (const auto &obj : doc->GetObjList()) {
        auto *dict = dynamic_cast<CDictObj *>(obj.get());
        if (dict && dict->GetName() == name) {
            EXPECT_EQ(found, nullptr) << "two objects named " << qPrintable(name);
            found = dict;
        }
    }
    return found;
}

// The relations of the matrix's type between its rows' and columns' objects.
int cellRelations(const CMatObj *matrix)
{
    // A set, so an object shown by two columns still counts its relation once.
    std::set<const CObj *> columns;
    for (const CDiagRelCol *column : matrix->columns())
        columns.insert(column->GetShownElement());
    int count = 0;
    for (const CDiagRelCol *row : matrix->rows()) {
        const auto *obj = dynamic_cast<const CDictObj *>(row->GetShownElement());
        // The conditional makes a temporary list, filled from the row's object or empty when the
        // row shows no dictionary object, and the range-for keeps it alive for the whole loop.
        for (const CDictRel *rel : obj ? obj->m_outgoing : CompactList<CDictRel *>{})
            count += columns.count(rel->m_target) && rel->type() == matrix->relType() ? 1 : 0;
    }
    return count;
}

class PasteBetweenProjectsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts()); }

    // Selects the object alone in its project's object list and copies it.
    void copyInList(CProjDoc *doc, CObj *obj)
    {
        CListVw *list = ListObjects(m_app, doc, obj->GetName());
        ASSERT_NE(list, nullptr);
        // The search goes by name and may list several rows, so the object itself is selected
        // before the copy.
        list->SelectObject(obj);
        ASSERT_TRUE(m_app.command(CommandId::EditCopy));
    }

    // Paste in the project's tree.
    void pasteInTree(CProjDoc *doc)
    {
        // The paste command names no project, so the tree of the intended one is asked for first.
        ASSERT_NE(m_app.tree(doc), nullptr);
        ASSERT_TRUE(m_app.isEnabled(CommandId::EditPaste));
        ASSERT_TRUE(m_app.command(CommandId::EditPaste)) << qPrintable(m_app.prompt().boxTexts());
    }

    ComposedApp m_app;
};

} // namespace

TEST_F(PasteBetweenProjectsTest, ADiagramPastedIntoAnotherProjectComesWithItsSymbolsInOneStep)
{
    CProjDoc *demo = m_app.openDemo();
    ASSERT_NE(demo, nullptr) << qPrintable(m_app.prompt().boxTexts());
    auto *original = dynamic_cast<CDiagObj *>(named(demo, QStringLiteral("Selling a bicycle")));
    ASSERT_NE(original, nullptr);
    CProjDoc *target = m_app.newProject(QStringLiteral("Target"));
    ASSERT_NE(target, nullptr) << qPrintable(m_app.prompt().boxTexts());

    // An ASSERT inside a helper returns from the helper only; this wrapper ends the test as well,
    // so nothing is pasted after a failed copy.
    ASSERT_NO_FATAL_FAILURE(copyInList(demo, original));
    ASSERT_NO_FATAL_FAILURE(pasteInTree(target));
    auto *copy = dynamic_cast<CDiagObj *>(named(target, original->GetName()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->symbols().size(), original->symbols().size());
    for (CDiagRel *symbol : copy->symbols()) {
        const CObj *shown = symbol->GetShownElement();
        // A symbol that shows no element passes; one that does must show an object the target
        // itself holds.
        EXPECT_TRUE(!shown || target->ContainsObj(shown)) << "a symbol shows the source's element";
    }
    // This is an object the diagram brings along, under a name different from the diagram's own
    // "Selling a bicycle".
    EXPECT_NE(named(target, QStringLiteral("Sell a bicycle")), nullptr);
    EXPECT_EQ(named(demo, original->GetName()), original); // the source keeps its own

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    // After a single undo both the diagram and the object it brought must be gone, which proves
    // that the paste was one step.
    EXPECT_EQ(named(target, original->GetName()), nullptr);
    EXPECT_EQ(named(target, QStringLiteral("Sell a bicycle")), nullptr);
}

TEST_F(PasteBetweenProjectsTest, ADiagramDroppedOnAnotherProjectsTreeIsCopiedAsTheDialogSays)
{
    CProjDoc *demo = m_app.openDemo();
    ASSERT_NE(demo, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CDictObj *diagram = named(demo, QStringLiteral("Selling a bicycle"));
    ASSERT_NE(diagram, nullptr);
    m_app.tree(demo); // the demo's tree holds its identity for the drag
    CProjDoc *target = m_app.newProject(QStringLiteral("Target"));
    ASSERT_NE(target, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CTreeVw *tree = m_app.tree(target);
    ASSERT_TRUE(tree && tree->model());
    const QModelIndex root = tree->model()->rootIndex();

    // The drag data carries ids, not pointers. The test keeps ownership of it and lends it to both
    // model calls.
    std::unique_ptr<QMimeData> data(ObjDragData::encode(demo, {diagram->id()}));
    // Row and column -1 are Qt's way of saying that the drop lands on the parent item itself, here
    // the root.
    ASSERT_TRUE(tree->model()->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, root));
    const QString from = demo->GetTitle();
    const QString to = target->GetTitle();
    QString said;
    // The function runs while dropMimeData is working. It keeps the dialog's text for the
    // comparison below and accepts, so that the copy goes ahead.
    m_app.prompt().dialogAnswers = {[&said](QDialog &dialog) {
        said = GetDlgItemText(&dialog, CDlgDelete::IdText);
        return int(QDialog::Accepted);
    }};
    tree->model()->dropMimeData(data.get(), Qt::CopyAction, -1, -1, root);
    EXPECT_EQ(said,
              QStringLiteral("You are about to make a copy of Selling a bicycle from project '")
                  + from + QStringLiteral("' to project '") + to
                  + QStringLiteral("'.\n\nAll dictionary-objects and -relations will also be "
                                   "copied. You can try to match them with existing ones "
                                   "with the 'match-object'-function. See the "
                                   "help-information."))
        << qPrintable(said);
    auto *copy = dynamic_cast<CDiagObj *>(named(target, diagram->GetName()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->symbols().size(), static_cast<CDiagObj *>(diagram)->symbols().size());
}

TEST_F(PasteBetweenProjectsTest, AMatrixDroppedOnAnotherProjectComesWithItsRowsColumnsAndCells)
{
    CProjDoc *demo = m_app.openDemo();
    ASSERT_NE(demo, nullptr) << qPrintable(m_app.prompt().boxTexts());
    auto *matrix = dynamic_cast<CMatObj *>(named(demo, QStringLiteral("System usage in selling")));
    ASSERT_NE(matrix, nullptr);
    // Counted before the drop, and required to be above zero, since a copy without relations would
    // otherwise match an empty original.
    const int cells = cellRelations(matrix);
    ASSERT_GT(cells, 0);
    m_app.tree(demo);
    CProjDoc *target = m_app.newProject(QStringLiteral("Target"));
    ASSERT_NE(target, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CTreeVw *tree = m_app.tree(target);
    ASSERT_TRUE(tree && tree->model());
    const QModelIndex root = tree->model()->rootIndex();

    std::unique_ptr<QMimeData> data(ObjDragData::encode(demo, {matrix->id()}));
    ASSERT_TRUE(tree->model()->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, root));
    QString said;
    m_app.prompt().dialogAnswers = {[&said](QDialog &dialog) {
        said = GetDlgItemText(&dialog, CDlgDelete::IdText);
        return int(QDialog::Accepted);
    }};
    tree->model()->dropMimeData(data.get(), Qt::CopyAction, -1, -1, root);
    // Only the beginning is compared, because the project titles follow it.
    EXPECT_TRUE(said.startsWith(
        QStringLiteral("You are about to make a copy of System usage in selling from project '")))
        << qPrintable(said);
    auto *copy = dynamic_cast<CMatObj *>(named(target, matrix->GetName()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->rows().size(), matrix->rows().size());
    EXPECT_EQ(copy->columns().size(), matrix->columns().size());
    for (const CDiagRelCol *line : copy->rows())
        EXPECT_TRUE(target->ContainsObj(line->GetShownElement()));
    // A relation counts only if it leads from an object shown in a copied row to one shown in a
    // copied column, so equal totals tie rows, columns and relations together.
    EXPECT_EQ(cellRelations(copy), cells);

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(named(target, matrix->GetName()), nullptr);
}

TEST_F(PasteBetweenProjectsTest, APastedApplicationJoinsTheSystemOfTheSameKeyInTheTarget)
{
    // An object line gives a key, a type and a name; a relation line gives a key, a type, the
    // source and the target. So r1 places the till under the shop system, and r2 the scanner under
    // the warehouse system.
    CProjDoc *source = m_app.buildProject(QStringLiteral("Source"), QStringLiteral(R"(
project "Source"
object shop INS "Shop system"
object store INS "Warehouse system"
object till APP "Till"
object scanner APP "Scanner"
relation r1 SCO shop till
relation r2 SCO store scanner
)"));
    ASSERT_NE(source, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CProjDoc *target = m_app.buildProject(QStringLiteral("Target"), QStringLiteral(R"(
project "Target"
object shop INS "Cash desks"
)"));
    ASSERT_NE(target, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CDictObj *shop = named(source, QStringLiteral("Shop system"));
    CDictObj *desks = named(target, QStringLiteral("Cash desks"));
    // The two systems have different names, so the till can only find its place by the key they
    // share.
    ASSERT_TRUE(shop && desks);
    // Information systems are keyed by their number.
    ASSERT_EQ(desks->m_number, shop->m_number);

    // The till's system carries the same key in the target: the copy joins it.
    ASSERT_NO_FATAL_FAILURE(copyInList(source, named(source, QStringLiteral("Till"))));
    ASSERT_NO_FATAL_FAILURE(pasteInTree(target));
    CDictObj *till = named(target, QStringLiteral("Till"));
    ASSERT_NE(till, nullptr);
    // Exactly one relation may arrive with the copy, and its source must be the target's own
    // system.
    ASSERT_EQ(till->m_incoming.size(), 1u);
    EXPECT_EQ(till->m_incoming.front()->m_source, desks);
    EXPECT_EQ(till->m_incoming.front()->typeId(), SystemComposition);
    EXPECT_EQ(named(target, QStringLiteral("Shop system")), nullptr); // found, not copied

    // The scanner's system has no counterpart there: the copy stands alone,
    // and nothing is said.
    m_app.prompt().boxes.clear();
    ASSERT_NO_FATAL_FAILURE(copyInList(source, named(source, QStringLiteral("Scanner"))));
    ASSERT_NO_FATAL_FAILURE(pasteInTree(target));
    CDictObj *scanner = named(target, QStringLiteral("Scanner"));
    ASSERT_NE(scanner, nullptr);
    // In the source the scanner has an incoming relation from the warehouse system; it must not
    // follow the copy.
    EXPECT_TRUE(scanner->m_incoming.empty());
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());

    // One undo takes the copy and its relation away.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    // The first undo takes back the scanner's paste, this second one the till's.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(named(target, QStringLiteral("Till")), nullptr);
    // The system was there before the paste, so it stays and merely loses the relation to the
    // till.
    EXPECT_TRUE(desks->m_outgoing.empty());
}
