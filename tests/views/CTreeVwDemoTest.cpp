// The tree of the shipped demonstration project: the groups of the real
// dictionary's types, an object's diagram and relation groups, and a site
// without an expand button.
#include "TreeTestSupport.h"

#include "ObjDragData.h"

#include "CDiagRelLine.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "Cabinet.h"

#include "ScriptedPrompt.h"
#include "ShippedDictionary.h"
#include "TestPaths.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeView>

#include "TestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CTreeVwDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        QString error;
        m_scope = ShippedDictionary::install(&error);
        ASSERT_NE(m_scope, nullptr) << error.toStdString();
        // A copy of the demo, so that its journal stays out of the build's.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(Cabinet::extract(TestPaths::binDir() + QStringLiteral("/DemoComp.Cab"),
                                     m_dir.path(), nullptr, &error))
            << error.toStdString();
        m_doc.setAutoDelete(false);
        ASSERT_TRUE(m_doc.OnOpenDocument(m_dir.filePath(QStringLiteral("DemoComp.prj")), &error))
            << error.toStdString();
    }
    void TearDown() override
    {
        if (m_tree)
            m_doc.RemoveView(m_tree.get());
        m_tree.reset();
        ModelState::reset();
    }

    CTreeVw *openTree()
    {
        m_tree = std::make_unique<CTreeVw>();
        m_doc.AddView(m_tree.get());
        m_tree->OnInitialUpdate();
        return m_tree.get();
    }
    static QModelIndex child(CTreeModel *model, const QModelIndex &parent, const QString &text)
    {
        return TreeTest::childItem(model, parent, text);
    }
    static QStringList texts(CTreeModel *model, const QModelIndex &parent)
    {
        return TreeTest::itemTexts(model, parent);
    }

    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    std::unique_ptr<TypeDictionaryScope> m_scope;
    CProjDoc m_doc;
    std::unique_ptr<CTreeVw> m_tree;
};

} // namespace

TEST_F(CTreeVwDemoTest, TopLevelHasOneGroupPerEligibleTypeAndOpensNothing)
{
    CTreeModel *model = openTree()->model();
    const QModelIndex root = model->rootIndex();
    EXPECT_EQ(root.data().toString(), QStringLiteral("DemoComp"));
    EXPECT_EQ(model->counters().fillChildren, 0);

    // Object types in dictionary order, then the diagram and matrix types.
    // Absent: decision 20, connector 30, start 31, application 33, end 99,
    // the types whose objects stand for relations (34, 41, 48), and every
    // relation and symbol type.
    QList<int32_t> ids;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const TreeNode *group = model->node(model->index(row, 0, root));
        ASSERT_EQ(group->kind, TreeNode::Kind::Type);
        ids.append(group->type->m_id);
    }
    EXPECT_EQ(ids, (QList<int32_t>{1,  2,   3, 4,  32,  35, 101, 142, 120, 121, 122, 123, 49,
                                   50, 138, 9, 10, 119, 87, 11,  12,  13,  21,  16,  150, 151}));
    EXPECT_EQ(texts(model, child(model, root, "Organisation unit")),
              (QStringList{"Administration", "DemoComp", "Sales", "Workshop"}));
}

TEST_F(CTreeVwDemoTest, ObjectOpensToItsDiagramGroupsThenItsRelationGroups)
{
    CTreeModel *model = openTree()->model();
    const QModelIndex root = model->rootIndex();
    const QModelIndex sales = child(model, child(model, root, "Organisation unit"), "Sales");
    ASSERT_TRUE(sales.isValid());
    EXPECT_TRUE(model->hasChildren(sales));
    model->fill(sales);

    // Diagram groups, then the groups it is the source of, then the target of.
    QList<TreeNode::Via> order;
    for (int row = 0; row < model->rowCount(sales); ++row) {
        const TreeNode::Via via = model->node(model->index(row, 0, sales))->via;
        if (order.isEmpty() || order.last() != via)
            order.append(via);
    }
    EXPECT_EQ(order, (QList<TreeNode::Via>{TreeNode::Via::None, TreeNode::Via::SourceGroup,
                                           TreeNode::Via::TargetGroup}));
    const std::pair<const char *, QStringList> groups[] = {
        {"Organisation chart", {"DemoComp units (generated)", "Organisation of DemoComp"}},
        {"Communication diagram", {}},
        {"is located at (Location)", {"Main street shop"}},
        {"is part of (Organisation unit)", {"DemoComp"}},
        {"is managed by (Position)", {"Sales manager"}},
        {"has (Position)", {"Salesperson"}},
    };
    for (const auto &[text, members] : groups) {
        SCOPED_TRACE(text);
        const QModelIndex group = child(model, sales, QString::fromUtf8(text));
        ASSERT_TRUE(group.isValid());
        EXPECT_EQ(texts(model, group), members);
    }

    // Flows are relations of the flow objects' family: each is listed under
    // the type between its ends' own types, by its flow object.
    const QModelIndex advise = child(model, child(model, root, "Activity"), "Advise the customer");
    const QStringList toDecision = texts(model, child(model, advise, "flows to (Decision)"));
    ASSERT_EQ(toDecision.size(), 1);
    EXPECT_TRUE(toDecision[0].startsWith("Advise the customer (Activity) flows to Parts"));
    EXPECT_EQ(texts(model, child(model, advise, "flows from (Start)")).size(), 1);
    const QModelIndex toActivity = child(model, advise, "flows to (Activity)");
    EXPECT_TRUE(texts(model, toActivity).isEmpty());
    // A flow drawn while the group is open joins it.
    auto *from = dynamic_cast<CDictObj *>(m_tree->GetActiveItemObject(advise));
    auto *to = dynamic_cast<CDictObj *>(m_tree->GetActiveItemObject(
        child(model, child(model, root, "Activity"), "Assemble the bicycle")));
    ASSERT_TRUE(from && to);
    const int32_t trx = m_doc.BeginUndoTrx();
    auto *flowType = static_cast<CDictRelType *>(FindObjTypeById(56));
    m_tree->NoteChangedObject(new CDictRel(&m_doc, flowType, nullptr, from, to));
    m_doc.EndUndoTrx(trx);
    EXPECT_EQ(model->rowCount(toActivity), 1);

    // An activity dropped onto the group flows from the activity as every
    // flow does: of the generic type, through a flow object of its own.
    auto *invoice = dynamic_cast<CDictObj *>(m_tree->GetActiveItemObject(
        child(model, child(model, root, "Activity"), "Send the invoice")));
    ASSERT_NE(invoice, nullptr);
    std::unique_ptr<QMimeData> dragged(ObjDragData::encode(&m_doc, {invoice->m_id}));
    ASSERT_TRUE(model->canDropMimeData(dragged.get(), Qt::CopyAction, -1, -1, toActivity));
    const size_t incoming = invoice->m_incoming.size();
    model->dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, toActivity);
    ASSERT_EQ(invoice->m_incoming.size(), incoming + 1);
    const CDictRel *made = invoice->m_incoming.back();
    EXPECT_EQ(made->m_source, from);
    EXPECT_EQ(made->typeId(), 56);
    ASSERT_NE(made->m_intermediate, nullptr);
    m_tree->NoteChangedObject(const_cast<CDictRel *>(made));
    EXPECT_TRUE(
        model->findObjectChild(toActivity, made->m_intermediate->m_id, made->m_id).isValid());

    // A diagram opens to the objects placed on it, by symbol type.
    const QModelIndex flow = child(model, child(model, root, "Flow diagram"), "Selling a bicycle");
    EXPECT_EQ(texts(model, child(model, flow, "Decision")), QStringList{"Parts in stock?"});
    EXPECT_EQ(texts(model, child(model, flow, "Activity")).size(), 5);
}

TEST_F(CTreeVwDemoTest, SiteHasNoExpandButtonAndFlowLineSelectsItsRelation)
{
    CTreeVw *tree = openTree();
    CTreeModel *model = tree->model();
    const int32_t trx = m_doc.BeginUndoTrx();
    auto *site = new CDictObj(&m_doc, FindObjTypeById(142), QStringLiteral("Web shop"));
    m_doc.EndUndoTrx(trx);
    tree->NoteChangedObject(site);
    const QModelIndex siteItem = child(model, child(model, model->rootIndex(), "Site"), "Web shop");
    ASSERT_TRUE(siteItem.isValid());
    EXPECT_FALSE(model->hasChildren(siteItem));
    EXPECT_FALSE(model->canFetchMore(siteItem));

    // The "Yes" line of the decision: its relation under the decision.
    CDiagRelLine *yes = nullptr;
    for (const auto &obj : m_doc.GetObjList()) {
        auto *line = dynamic_cast<CDiagRelLine *>(obj.get());
        auto *rel = line ? dynamic_cast<CDictRel *>(line->GetShownElement()) : nullptr;
        if (rel && rel->m_source && rel->m_source->GetName() == QStringLiteral("Parts in stock?")
            && rel->GetAtrValueText(1046) == QStringLiteral("Yes"))
            yes = line;
    }
    ASSERT_NE(yes, nullptr);
    tree->SelectObjectInTree(yes);
    QStringList path;
    for (QModelIndex at = tree->currentItem(); at.isValid(); at = at.parent())
        path.prepend(at.data().toString());
    ASSERT_EQ(path.size(), 7);
    EXPECT_EQ(path.mid(0, 6), (QStringList{"DemoComp", "Flow diagram", "Selling a bicycle",
                                           "Decision", "Parts in stock?", "flows to (Activity)"}));
    EXPECT_EQ(tree->GetActiveItemObject({}, true), yes->GetShownElement());
}
