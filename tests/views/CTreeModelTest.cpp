// The project tree's item model: what it lists, the texts it shows, how
// lazily it fills and how it follows the document's changes.
#include "TreeTestSupport.h"

#include "CTreeModel.h"
#include "TreeItemText.h"

using namespace TreeTest;

using CTreeModelTest = TreeFixture;

TEST_F(CTreeModelTest, TopLevelHasOneGroupPerEligibleTypeAndOpensNothing)
{
    obj(d.unit, "Sales");
    obj(d.decision, "Go?");
    CTreeModel model(&doc);
    model.FillTree();

    const QModelIndex root = model.rootIndex();
    EXPECT_EQ(root.data().toString(), QStringLiteral("Demo"));
    // Dictionary order; decision (20), application (33), the flow type (kind
    // 3), relation and symbol types have no group.
    EXPECT_EQ(texts(&model, root),
              (QStringList{"Position", "Activity", "Organisation unit", "Information system",
                           "Site", "Project", "Organisation chart", "Matrix"}));
    EXPECT_TRUE(model.hasChildren(group(&model, d.unit)));
    EXPECT_FALSE(model.hasChildren(group(&model, d.position)));
    EXPECT_EQ(model.counters().fillChildren, 0);
    EXPECT_EQ(model.rowCount(group(&model, d.unit)), 0);
}

TEST_F(CTreeModelTest, OpeningAGroupListsItsObjectsSortedAndOpensNothingElse)
{
    for (const char *name : {"beta", "Alpha", "gamma", "Delta"})
        obj(d.unit, name);
    obj(d.position, "Clerk");
    CTreeModel model(&doc);
    model.FillTree();
    const QModelIndex units = group(&model, d.unit);
    EXPECT_TRUE(model.canFetchMore(units));
    model.fetchMore(units);
    EXPECT_EQ(texts(&model, units), (QStringList{"Alpha", "beta", "Delta", "gamma"}));
    EXPECT_EQ(model.counters().fillChildren, 1);
    // The other group stays as it was.
    EXPECT_TRUE(model.canFetchMore(group(&model, d.position)));
}

TEST_F(CTreeModelTest, ObjectShowsItsDiagramGroupsThenRelationGroupsBothWays)
{
    CDictObj *sales = obj(d.unit, "Sales");
    CDictObj *board = obj(d.unit, "Board");
    CDictObj *clerk = obj(d.position, "Clerk");
    CDictObj *site = obj(d.site, "Web");
    rel(d.staffing, clerk, sales);
    rel(d.management, board, sales);
    CDiagObj *chart = diagram("Chart 1");
    place<CDiagRelRect>(chart, sales, d.unitBox);

    CTreeModel model(&doc);
    model.FillTree();
    const QModelIndex units = group(&model, d.unit);
    const QModelIndex salesItem = child(&model, units, "Sales");
    ASSERT_TRUE(salesItem.isValid());
    EXPECT_TRUE(model.hasChildren(salesItem));
    EXPECT_EQ(texts(&model, salesItem),
              (QStringList{"Organisation chart", "manages (Organisation unit)",
                           "employs (Position)", "is managed by (Organisation unit)"}));
    EXPECT_EQ(texts(&model, child(&model, salesItem, "Organisation chart")),
              QStringList{"Chart 1"});
    EXPECT_EQ(texts(&model, child(&model, salesItem, "is managed by (Organisation unit)")),
              QStringList{"Board"});
    EXPECT_EQ(texts(&model, child(&model, salesItem, "employs (Position)")), QStringList{"Clerk"});
    EXPECT_TRUE(texts(&model, child(&model, salesItem, "manages (Organisation unit)")).isEmpty());

    // A site has no expand button.
    const QModelIndex siteItem = child(&model, group(&model, d.site), "Web");
    ASSERT_TRUE(siteItem.isValid());
    EXPECT_FALSE(model.hasChildren(siteItem));
    EXPECT_FALSE(model.canFetchMore(siteItem));
    (void)site;

    // A diagram lists what stands on it by symbol type.
    const QModelIndex chartItem = child(&model, group(&model, d.chart), "Chart 1");
    EXPECT_EQ(texts(&model, chartItem), (QStringList{"Organisation unit", "Position"}));
    EXPECT_EQ(texts(&model, child(&model, chartItem, "Organisation unit")), QStringList{"Sales"});
}

TEST_F(CTreeModelTest, TextsOfTheItemKinds)
{
    CDictObj *a = obj(d.activity, "Plan");
    CDictObj *b = obj(d.activity, "Build");
    CDictRel *flow = rel(d.flowRel, a, b);
    ASSERT_NE(flow->m_intermediate, nullptr);
    rename(flow->m_intermediate, "Handover");
    const QString longName = QString(70, QLatin1Char('x'));
    obj(d.position, longName.toUtf8().constData());
    // A character outside the basic plane straddling the cut stays whole or goes.
    const QString wide =
        QString(59, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x98\x80") + "z";
    obj(d.position, wide.toUtf8().constData());

    CTreeModel model(&doc);
    model.FillTree();
    const QModelIndex plan = child(&model, group(&model, d.activity), "Plan");
    const QModelIndex flowsTo = child(&model, plan, "flows to (Activity)");
    // The flow relations show their intermediate object, which is named after
    // the relation it stands for.
    EXPECT_EQ(texts(&model, flowsTo),
              QStringList{"Handover Plan (Activity) flows to Build (Activity)"});
    const QStringList positions = texts(&model, group(&model, d.position));
    ASSERT_EQ(positions.size(), 2);
    EXPECT_EQ(positions.at(0), longName.left(60));
    EXPECT_EQ(positions.at(1), wide.left(59));
    EXPECT_EQ(TreeItemText::cut(QStringLiteral("short")), QStringLiteral("short"));
}

TEST_F(CTreeModelTest, RelationWithoutIntermediateObjectShowsTheProjectText)
{
    CDictObj *a = obj(d.activity, "Plan");
    CDictObj *b = obj(d.activity, "Build");
    CDictRel *flow = rel(d.flowRel, a, b);
    flow->m_intermediate = nullptr; // as a damaged file may leave it
    CTreeModel model(&doc);
    model.FillTree();
    const QModelIndex flowsTo =
        child(&model, child(&model, group(&model, d.activity), "Plan"), "flows to (Activity)");
    EXPECT_EQ(texts(&model, flowsTo), QStringList{"<No Object specified>"});
    // The commands act on the relation itself.
    const TreeNode *item = model.node(model.index(0, 0, flowsTo));
    EXPECT_EQ(TreeItemText::subject(&doc, *item), flow);
}

TEST_F(CTreeModelTest, RenameAndDeleteTouchOnlyTheirItems)
{
    CDictObj *sales = obj(d.unit, "Sales");
    obj(d.unit, "Board");
    CTreeVw *tree = openTree();
    CTreeModel *model = tree->model();
    const QModelIndex units = group(model, d.unit);
    const QModelIndex salesItem = child(model, units, "Sales");
    const CTreeModel::Counters before = model->counters();
    int resets = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });

    rename(sales, "Marketing");
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(salesItem.data().toString(), QStringLiteral("Marketing"));
    // The document's own change notice refreshes texts the same way.
    EXPECT_TRUE(doc.UpdateViews(nullptr, 0));

    inTrx([&] { sales->Delete(CObj::DeleteUndo, &doc); });
    EXPECT_EQ(texts(model, units), QStringList{"Board"});
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model->counters().fillTree, before.fillTree);
    EXPECT_EQ(model->counters().fillChildren, before.fillChildren);

    // Undo puts the object back where it was.
    doc.OnEditUndo();
    EXPECT_EQ(texts(model, units), (QStringList{"Board", "Marketing"}));
    EXPECT_EQ(model->counters().fillTree, before.fillTree);
}

TEST_F(CTreeModelTest, NewObjectsGoUnderTheirGroupOnlyWhereItIsOpen)
{
    obj(d.unit, "Board");
    CTreeVw *tree = openTree();
    CTreeModel *model = tree->model();
    const QModelIndex units = group(model, d.unit);
    const QModelIndex positions = group(model, d.position);
    EXPECT_FALSE(model->hasChildren(positions));

    obj(d.position, "Clerk"); // group not open: only noted
    EXPECT_TRUE(model->hasChildren(positions));
    EXPECT_EQ(model->rowCount(positions), 0);

    model->fill(units);
    CDictObj *admin = obj(d.unit, "Admin"); // open: inserted in order
    EXPECT_EQ(texts(model, units), (QStringList{"Admin", "Board"}));
    EXPECT_EQ(texts(model, positions), QStringList{"Clerk"});

    // A relation appears under the open relation group of its ends.
    const QModelIndex adminItem = child(model, units, "Admin");
    const QModelIndex employs = child(model, adminItem, "employs (Position)");
    EXPECT_TRUE(texts(model, employs).isEmpty());
    CDictObj *typist = obj(d.position, "Typist");
    rel(d.staffing, typist, admin);
    EXPECT_EQ(texts(model, employs), QStringList{"Typist"});

    // Hidden kinds and unknown things are not the tree's business.
    EXPECT_EQ(model->NoteChangedObject(nullptr), 0);
}

TEST_F(CTreeModelTest, SortingDescendingThenAscendingRestoresTheOrder)
{
    for (const char *name : {"b", "C", "a"})
        obj(d.unit, name);
    CTreeModel model(&doc);
    model.FillTree();
    const QModelIndex units = group(&model, d.unit);
    const QPersistentModelIndex first = child(&model, units, "a");
    model.sortChildren(units, true);
    EXPECT_EQ(texts(&model, units), (QStringList{"C", "b", "a"}));
    EXPECT_EQ(first.row(), 2);
    model.sortChildren(units, false);
    EXPECT_EQ(texts(&model, units), (QStringList{"a", "b", "C"}));
    EXPECT_EQ(first.row(), 0);
}

TEST_F(CTreeModelTest, AnItemWhoseObjectWentAwayShowsNotFound)
{
    CDictObj *sales = obj(d.unit, "Sales");
    CTreeModel model(&doc);
    model.FillTree();
    const QModelIndex item = child(&model, group(&model, d.unit), "Sales");
    // Deleted without telling the views: the item names the object by id
    // and finds nothing.
    inTrx([&] { sales->Delete(CObj::DeleteUndo, &doc); });
    EXPECT_EQ(item.data().toString(), QStringLiteral("Not found"));
    EXPECT_EQ(model.RemoveObject(sales), 1);
    EXPECT_EQ(model.rowCount(group(&model, d.unit)), 0);
}
