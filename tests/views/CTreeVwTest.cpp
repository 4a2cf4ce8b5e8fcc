// The tree view: selection in step with the diagrams, the commands on the
// selected item, the context menus, two panes, and drops onto the tree.
#include "TreeTestSupport.h"
#include "RecordedHelp.h"
#include "ScriptedPrompt.h"

#include "NumberedMessages.h"
#include "ObjDragData.h"
#include "TreeItemText.h"

#include "AppHelp.h"
#include "CmdUI.h"
#include "CommandId.h"
#include "CommandRouter.h"
#include "CommandState.h"
#include "DictRelValidation.h"
#include "MenuBuilder.h"
#include "ResourceTables.h"
#include "SelObjRequest.h"

#include <QAction>
#include <QDataStream>
#include <QMenu>
#include <QMimeData>
#include <QCoreApplication>
#include <QKeyEvent>

#include <memory>

using namespace TreeTest;

namespace {

class CTreeVwTest : public TreeFixture
{
protected:
    // The texts from the root down to the selected item.
    static QStringList selectedPath(CTreeVw *tree)
    {
        QStringList path;
        for (QModelIndex at = tree->currentItem(); at.isValid(); at = at.parent())
            path.prepend(at.data().toString());
        return path;
    }
    bool runCommand(CTreeVw *tree, int id)
    {
        CommandRouter router([tree] { return QList<CommandTarget *>{tree}; });
        return router.executeIfEnabled(id);
    }
    static void press(CTreeVw *tree, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->treeView(), &event);
    }
    bool enabled(CTreeVw *tree, int id)
    {
        CmdUI ui(id);
        CommandRouter router([tree] { return QList<CommandTarget *>{tree}; });
        router.update(ui);
        return ui.isEnabled();
    }
};

} // namespace

TEST_F(CTreeVwTest, SelectingASymbolSelectsItsObjectUnderTheDiagram)
{
    CDictObj *sales = obj(d.unit, "Sales");
    CDictObj *clerk = obj(d.position, "Clerk");
    CDictRel *staffing = rel(d.staffing, clerk, sales);
    CDiagObj *chart = diagram("Chart 1");
    CTreeVw *tree = openTree();
    auto *box = place<CDiagRelRect>(chart, sales, d.unitBox);
    place<CDiagRelRect>(chart, clerk, d.positionBox);
    auto *line = place<CDiagRelLine>(chart, staffing, d.staffingLine);

    tree->SelectObjectInTree(box);
    EXPECT_EQ(selectedPath(tree),
              (QStringList{"Demo", "Organisation chart", "Chart 1", "Organisation unit", "Sales"}));
    EXPECT_TRUE(tree->treeView()->isExpanded(tree->currentItem().parent()));

    // A line selects its relation under its source.
    tree->SelectObjectInTree(line);
    EXPECT_EQ(selectedPath(tree), (QStringList{"Demo", "Organisation chart", "Chart 1", "Position",
                                               "Clerk", "works in (Organisation unit)", "Sales"}));
    EXPECT_EQ(tree->GetActiveItemObject({}, true), staffing);

    // Objects and relations are found under their own type.
    tree->SelectObjectInTree(sales);
    EXPECT_EQ(selectedPath(tree), (QStringList{"Demo", "Organisation unit", "Sales"}));
    tree->SelectObjectInTree(chart);
    EXPECT_EQ(selectedPath(tree), (QStringList{"Demo", "Organisation chart", "Chart 1"}));
    tree->SelectObjectInTree(staffing);
    EXPECT_EQ(selectedPath(tree),
              (QStringList{"Demo", "Position", "Clerk", "works in (Organisation unit)", "Sales"}));
}

TEST_F(CTreeVwTest, AMissingStepEndsSilentlyWithNothingSelected)
{
    CDictObj *sales = obj(d.unit, "Sales");
    CDiagObj *chart = diagram("Chart 1");
    CTreeVw *tree = openTree();
    tree->SelectObjectInTree(sales);
    ASSERT_TRUE(tree->currentItem().isValid());
    // A unit placed by a symbol type whose group the chart does not list.
    auto *stray = place<CDiagRelRect>(chart, sales, d.positionBox);
    stray->setType(d.positionBox);
    sales->m_type = d.decision; // its type has no group anywhere
    tree->SelectObjectInTree(stray);
    EXPECT_FALSE(tree->treeView()->selectionModel()->hasSelection());
    tree->SelectObjectInTree(sales);
    EXPECT_FALSE(tree->treeView()->selectionModel()->hasSelection());
    sales->m_type = d.unit;
}

TEST_F(CTreeVwTest, InformationSystemPartsAreFoundThroughTheirSystem)
{
    CDictObj *system = obj(d.infoSystem, "ERP");
    CDictObj *app = obj(d.application, "Ledger");
    rel(d.composition, system, app);
    CTreeVw *tree = openTree();
    tree->SelectObjectInTree(app);
    EXPECT_EQ(selectedPath(tree), (QStringList{"Demo", "Information system", "ERP",
                                               "consists of (Application)", "Ledger"}));
    // Under that relation the application itself is the subject.
    EXPECT_EQ(tree->GetActiveItemObject({}, true), app);
}

TEST_F(CTreeVwTest, OpeningItemsAndTheCommandsGoThroughTheDocumentAndTheServices)
{
    CDictObj *sales = obj(d.unit, "Sales");
    CDiagObj *chart = diagram("Chart 1");
    CTreeVw *tree = openTree();
    QList<CObj *> opened;

    tree->SelectObjectInTree(chart);
    services.openViewFn = [&](CProjDoc *, CDictVwObj *o) -> View * {
        opened << o;
        return nullptr;
    };
    EXPECT_TRUE(runCommand(tree, CTreeVw::CmdOpenDiagram));
    tree->openItem(tree->currentItem());
    EXPECT_EQ(opened, (QList<CObj *>{chart, chart}));

    tree->SelectObjectInTree(sales);
    // A unit roots the chart's type: its diagrams can be opened from it.
    EXPECT_TRUE(enabled(tree, CTreeVw::CmdOpenDiagram));
    press(tree, Qt::Key_Return);
    EXPECT_EQ(CProjDoc::shownPropsObj(), sales);
    EXPECT_EQ(CProjDoc::shownPropsDoc(), &doc);
    // Delete, Copy and Cut act on the selected object through the delete
    // dialog (which the program installs: here the key changes nothing);
    // Paste waits for something held.
    const size_t objects = doc.GetObjList().size();
    press(tree, Qt::Key_Delete);
    EXPECT_EQ(doc.GetObjList().size(), objects);
    for (int command : {57632, 57634, 57635})
        EXPECT_TRUE(enabled(tree, command)) << command;
    EXPECT_FALSE(enabled(tree, 57637));

    // Nothing that changes the project runs on a read-only one.
    tree->selectItem(group(tree->model(), d.unit));
    EXPECT_TRUE(enabled(tree, CTreeVw::CmdAdd));
    doc.setReadOnly(true);
    EXPECT_FALSE(enabled(tree, CTreeVw::CmdAdd));
    doc.setReadOnly(false);

    // Type properties on a type's item open the dialog on that type; on
    // anything else they pass on to the main window. Help is the tree's own page.
    {
        ScriptedPrompt prompt;
        EXPECT_TRUE(tree->dispatchCommand(CTreeVw::CmdTypeProperties));
        EXPECT_TRUE(CommandState::handled());
        EXPECT_EQ(prompt.dialogsRun, QStringList{QStringLiteral("CPropDlg")});
        tree->treeView()->setCurrentIndex(QModelIndex());
        tree->dispatchCommand(CTreeVw::CmdTypeProperties);
        EXPECT_FALSE(CommandState::handled());
        EXPECT_EQ(prompt.dialogsRun.size(), 1);
    }
    RecordedHelp help;
    EXPECT_TRUE(runCommand(tree, CommandId::Help));
    EXPECT_EQ(help.calls, (QList<RecordedHelp::Call>{{123, 3}}));
}

TEST_F(CTreeVwTest, AddOnARelationGroupMakesObjectAndRelationInOneStep)
{
    CDictObj *sales = obj(d.unit, "Sales");
    CTreeVw *tree = openTree();
    CTreeModel *model = tree->model();
    const QModelIndex salesItem = child(model, group(model, d.unit), "Sales");
    const QModelIndex employs = child(model, salesItem, "employs (Position)");
    tree->selectItem(employs);
    // The position at the other end may be new or one that exists.
    const CObjType *asked = nullptr;
    int mode = 0;
    services.selectOrCreateObjFn = [&](CProjDoc *, SelObjRequest &request) {
        asked = request.singleType();
        mode = request.mode;
        request.name = QStringLiteral("Clerk");
        return true;
    };
    const int32_t transactions = doc.undoTrxCount();
    ASSERT_TRUE(runCommand(tree, CTreeVw::CmdAdd));
    EXPECT_EQ(asked, d.position);
    EXPECT_EQ(mode, SelObjRequest::NewOrExisting);
    EXPECT_EQ(doc.undoTrxCount(), transactions + 1);
    ASSERT_EQ(sales->m_incoming.size(), 1u);
    EXPECT_EQ(selectedPath(tree),
              (QStringList{"Demo", "Organisation unit", "Sales", "employs (Position)", "Clerk"}));

    // Undo takes both away again, and their items.
    doc.OnEditUndo();
    EXPECT_TRUE(sales->m_incoming.empty());
    EXPECT_TRUE(texts(model, employs).isEmpty());
}

TEST_F(CTreeVwTest, ContextMenusByItemKind)
{
    CDictObj *sales = obj(d.unit, "Sales");
    obj(d.site, "Web");
    CDiagObj *chart = diagram("Chart 1");
    CTreeVw *tree = openTree();
    CTreeModel *model = tree->model();
    const QModelIndex salesItem = child(model, group(model, d.unit), "Sales");
    const QModelIndex chartItem = child(model, group(model, d.chart), "Chart 1");
    const QModelIndex siteItem = child(model, group(model, d.site), "Web");
    const struct
    {
        QModelIndex item;
        int menu;
    } cases[] = {
        {model->rootIndex(), CTreeVw::MenuDict},
        {group(model, d.chart), CTreeVw::MenuDiagramType},
        {group(model, d.matrix), CTreeVw::MenuDiagramType},
        {group(model, d.unit), CTreeVw::MenuDictType},
        {child(model, salesItem, "employs (Position)"), CTreeVw::MenuDictType},
        {chartItem, CTreeVw::MenuDiagram},
        {salesItem, CTreeVw::MenuDict},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tree->contextMenuId(c.item), c.menu) << c.item.data().toString().toStdString();

    ResourceTables tables;
    QString error;
    ASSERT_TRUE(tables.loadFile(QStringLiteral(KALV_SOURCE_DIR "/res/ui/tree.txt"), &error))
        << error.toStdString();
    CommandRouter router([tree] { return QList<CommandTarget *>{tree}; });
    MenuBuilder builder(&tables, &router);
    const auto menuTexts = [&](const QModelIndex &item) {
        std::unique_ptr<QMenu> menu(tree->createContextMenu(item, builder, nullptr));
        QStringList list;
        for (QAction *action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    // The chart is no tree diagram: its root entry says what it would do.
    EXPECT_TRUE(menuTexts(chartItem).contains(QStringLiteral("Add root...")));
    d.chart->m_genKind = 1;
    EXPECT_FALSE(menuTexts(chartItem).join(QLatin1Char('|')).contains(QLatin1String("root")));
    // A unit roots the chart's type; a site opens its site view from the top.
    EXPECT_EQ(menuTexts(salesItem).mid(3), (QStringList{"-", "&Open Diagram...", "New Diagram"}));
    EXPECT_EQ(menuTexts(siteItem).value(0), QStringLiteral("Open &Site"));
    (void)sales;
    (void)chart;
}

TEST_F(CTreeVwTest, DropOnARelationGroupRelatesTheDraggedObject)
{
    CDictObj *sales = obj(d.unit, "Sales");
    CDictObj *clerk = obj(d.position, "Clerk");
    CTreeVw *tree = openTree();
    CTreeModel *model = tree->model();
    const QModelIndex salesItem = child(model, group(model, d.unit), "Sales");
    const QModelIndex employs = child(model, salesItem, "employs (Position)");
    const QModelIndex manages = child(model, salesItem, "manages (Organisation unit)");
    std::unique_ptr<QMimeData> data(ObjDragData::encode(&doc, {clerk->m_id}));

    // Only onto a relation group whose relation the dragged object may take.
    EXPECT_TRUE(model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, employs));
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, manages));
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, salesItem));
    std::unique_ptr<QMimeData> self(ObjDragData::encode(&doc, {sales->m_id}));
    EXPECT_FALSE(
        model->canDropMimeData(self.get(), Qt::CopyAction, -1, -1,
                               child(model, salesItem, "is managed by (Organisation unit)")));

    const int32_t transactions = doc.undoTrxCount();
    model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, employs);
    ASSERT_EQ(clerk->m_outgoing.size(), 1u);
    EXPECT_EQ(clerk->m_outgoing.front()->m_target, sales);
    EXPECT_EQ(doc.undoTrxCount(), transactions + 1);
    EXPECT_EQ(tree->currentItem(), employs);

    // A read-only project takes no drops.
    doc.setReadOnly(true);
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, employs));
}

TEST_F(CTreeVwTest, DropOfAnActivityOntoAFlowMakesItTheFlowsMissingEnd)
{
    CDictObj *order = obj(d.activity, "Order");
    CDictObj *pay = obj(d.activity, "Pay");
    CDictObj *ship = obj(d.activity, "Ship");
    CDictObj *sales = obj(d.unit, "Sales");
    CDictRel *open = rel(d.flowRel, order, nullptr); // a flow without its target
    ASSERT_NE(open->m_intermediate, nullptr);
    CTreeVw *tree = openTree();
    CTreeModel *model = tree->model();
    const QModelIndex flows =
        child(model, child(model, group(model, d.activity), "Order"), "flows to (Activity)");
    model->fill(flows);
    ASSERT_EQ(model->rowCount(flows), 1);
    const QModelIndex flowItem = model->index(0, 0, flows);
    EXPECT_EQ(tree->GetActiveItemObject(flowItem), open->m_intermediate);

    // Only activities go into a flow, and not onto the group above it.
    std::unique_ptr<QMimeData> unit(ObjDragData::encode(&doc, {sales->m_id}));
    EXPECT_FALSE(model->canDropMimeData(unit.get(), Qt::CopyAction, -1, -1, flowItem));
    std::unique_ptr<QMimeData> activity(ObjDragData::encode(&doc, {pay->m_id}));
    ASSERT_TRUE(model->canDropMimeData(activity.get(), Qt::CopyAction, -1, -1, flowItem));

    // The activity becomes the target, in one undoable step.
    const int32_t transactions = doc.undoTrxCount();
    EXPECT_FALSE(model->dropMimeData(activity.get(), Qt::CopyAction, -1, -1, flowItem));
    EXPECT_EQ(open->m_source, order);
    EXPECT_EQ(open->m_target, pay);
    EXPECT_TRUE(ship->m_incoming.empty());
    EXPECT_EQ(doc.undoTrxCount(), transactions + 1);
    // The flow's items follow: it is listed under its new end too.
    EXPECT_EQ(itemTexts(model, child(model, child(model, group(model, d.activity), "Pay"),
                                     "flows from (Activity)"))
                  .size(),
              1);
    ASSERT_EQ(model->rowCount(flows), 1);
}

TEST_F(CTreeVwTest, DropOntoAFlowTakesOneObjectThatFitsItsMissingEnd)
{
    // Communication: a generic relation whose own ends name a family; the
    // types standing for it join a unit or a position to a unit.
    TypeDictionary &dict = m_scope.dictionary();
    CDictObjType *party = addType<CDictObjType>(dict, 160, "Party");
    CDictObjType *talk = addType<CDictObjType>(dict, 41, "Communication");
    talk->m_typeCode = 3;
    CDictRelType *communication = addType<CDictRelType>(dict, 139, "Communication");
    communication->m_typeCode = RelTypeRules::GenericKind;
    communication->m_ref = party;
    communication->m_isRef = party;
    communication->m_sub = talk;
    communication->m_roles = {0, 1, 0, 0}; // one communication from each source
    talk->m_subRelTypes.push_back(communication);
    for (const auto &[id, from] : {std::pair{150, d.unit}, std::pair{151, d.position}}) {
        CDictRelType *member = addType<CDictRelType>(dict, id, "Talks to");
        member->m_ref = from;
        member->m_isRef = d.unit;
        member->m_superTypes = {communication};
    }
    // Flows and communications are reached through their objects on a chart.
    const auto box = [&](int32_t id, CDictObjType *drawn) {
        auto *type = addType<CDiagRelRectType>(dict, id, "Box");
        type->m_diagType = d.chart;
        type->m_dictType = drawn;
        type->m_typeCode = 5;
        d.chart->m_diagSymbolTypes.push_back(type);
        drawn->m_symbolTypes.push_back(type);
        return type;
    };
    CDiagRelRectType *flowBox = box(104, d.flow);
    CDiagRelRectType *talkBox = box(105, talk);

    CDictObj *order = obj(d.activity, "Order");
    CDictObj *pay = obj(d.activity, "Pay");
    CDictObj *ship = obj(d.activity, "Ship");
    CDictObj *bill = obj(d.activity, "Bill");
    CDictObj *sales = obj(d.unit, "Sales");
    CDictObj *support = obj(d.unit, "Support");
    CDictObj *clerk = obj(d.position, "Clerk");
    CDictRel *shipped = rel(d.flowRel, ship, bill);
    CDiagObj *chart = diagram("Chart 1");

    const struct
    {
        const char *what;
        CDictRelType *type; // null: the flow from Ship to Bill
        CDictObj *source, *target;
        std::vector<CDictObj *> dragged;
        uint32_t message; // of a refusal; 0 for one without
        bool fits;
    } cases[] = {
        {"an activity into a flow lacking its target", d.flowRel, order, nullptr, {pay}, 0, true},
        {"an activity into a flow lacking its source", d.flowRel, nullptr, pay, {order}, 0, true},
        {"an activity into a flow without ends", d.flowRel, nullptr, nullptr, {order}, 0, true},
        {"a unit into a flow", d.flowRel, order, nullptr, {sales}, 9, false},
        {"a unit into a flow without ends", d.flowRel, nullptr, nullptr, {sales}, 9, false},
        {"a second flow between two activities", d.flowRel, ship, nullptr, {bill}, 10, false},
        {"two activities at once", d.flowRel, order, nullptr, {pay, bill}, 0, false},
        {"a third end", nullptr, ship, bill, {order}, 0, false},
        {"a position into a communication without ends",
         communication,
         nullptr,
         nullptr,
         {clerk},
         0,
         true},
        {"an activity into a communication without ends",
         communication,
         nullptr,
         nullptr,
         {order},
         9,
         false},
        {"a unit talking to a unit", communication, sales, nullptr, {support}, 0, true},
        {"a position talking to a unit", communication, nullptr, sales, {clerk}, 0, true},
        {"a unit talking to a position", communication, support, nullptr, {clerk}, 9, false},
    };
    // The flows, each with its object on the chart.
    std::vector<std::pair<CDictRel *, CObj *>> flows;
    for (const auto &c : cases) {
        CDictRel *flow = c.type ? rel(c.type, c.source, c.target) : shipped;
        ASSERT_NE(flow->m_intermediate, nullptr) << c.what;
        flows.emplace_back(flow, place<CDiagRelRect>(chart, flow->m_intermediate,
                                                     c.type == communication ? talkBox : flowBox));
    }
    CTreeModel *model = openTree()->model();
    const QModelIndex chartItem = child(model, group(model, d.chart), "Chart 1");

    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.what);
        const auto [flow, symbol] = flows[i];
        const QModelIndex item = model->findObjectChild(
            model->findTypeChild(chartItem, flow->m_intermediate->m_type, TreeNode::Via::None),
            flow->m_intermediate->m_id, symbol->m_id);
        ASSERT_TRUE(item.isValid());
        std::vector<int32_t> ids;
        for (const CDictObj *dragged : c.dragged)
            ids.push_back(dragged->m_id);
        std::unique_ptr<QMimeData> data(ObjDragData::encode(&doc, ids));
        CDictObj *const source = flow->m_source;
        CDictObj *const target = flow->m_target;
        const int32_t transactions = doc.undoTrxCount();

        // Asked while dragging, a refusal leaves its message pending; the drop shows it.
        ResetMsg();
        EXPECT_EQ(model->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, item), c.fits);
        EXPECT_EQ(PendingMsgNumber(), c.message);
        ResetMsg();
        model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, item);
        EXPECT_EQ(PendingMsgNumber(), c.message);
        if (!c.fits) {
            EXPECT_EQ(flow->m_source, source);
            EXPECT_EQ(flow->m_target, target);
            EXPECT_EQ(doc.undoTrxCount(), transactions);
            continue;
        }
        // The missing source, else the missing target, in one undoable step.
        EXPECT_EQ(flow->m_source, source ? source : c.dragged.front());
        EXPECT_EQ(flow->m_target, source ? c.dragged.front() : target);
        EXPECT_EQ(doc.undoTrxCount(), transactions + 1);
        // Back as it was, for the cases after.
        flow->SetAtrValue(CObj::SetNoUndo, &doc, ObjAtr(flow, source ? 90 : 89),
                          Variant::fromLong(0));
    }
}
