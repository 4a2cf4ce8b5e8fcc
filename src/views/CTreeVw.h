#pragma once

#include "TreeNode.h"

#include "ProjViewClient.h"

#include "View.h"

#include <QModelIndex>

class CDictObj;
class CObj;
class CObjType;
class CProjDoc;
class CTreeModel;
class MenuBuilder;
class QMenu;
class QTreeView;

// The project tree: a pane of the tree frame over the project's item model.
// It fills lazily, follows the document's changes item by item, keeps the
// selection in step with the other views, opens diagrams and property views,
// runs the object commands on the selected item and takes drops of objects.
//
// The document's views reach it through the static entry points below, which
// apply to every tree pane of the document.
class CTreeVw : public View, public ProjViewClient
{
    Q_OBJECT

public:
    // The tree's own commands.
    enum Command : int {
        CmdOpenDiagram = 33003,
        CmdProperties = 33023,
        CmdAdd = 33115,
        CmdTypeProperties = 33119,
        CmdSortAscending = 33129,
        CmdSortDescending = 33130,
        CmdNewDiagram = 33157,
        CmdSubProperties = 33174,
        CmdSyncSelection = 33175,
        CmdRootAction = 33185,
        CmdTesting = 33192,
        CmdOpenSite = 33262,
    };
    // Context menus by the item's kind.
    enum Menu : int {
        MenuDiagram = 130,
        MenuDict = 140,
        MenuDiagramType = 142,
        MenuDictType = 145,
    };

    explicit CTreeVw(QWidget *parent = nullptr);
    ~CTreeVw() override;

    // The document: the frame's pane has it as a view of the document; the
    // splitter's second pane is given it.
    CProjDoc *projDoc() const;
    void setPaneDocument(CProjDoc *doc) { m_paneDoc = doc; }
    QTreeView *treeView() const { return m_tree; }
    // Null until the view has its document (OnInitialUpdate).
    CTreeModel *model() const { return m_model; }

    // The document's view protocol.
    void OnInitialUpdate() override;
    // Every shown text is asked again; the structure is not rebuilt.
    void OnUpdate(View *sender, int hint, SerialObject *hintObject) override;
    void OnActivateView(bool activate, View *activated, View *deactivated) override;
    // The document's change notice: a tree marked dirty is built anew, any
    // other only asks its texts again. True: what it shows was refreshed.
    bool UpdateIfDirty(View *sender, int hint, SerialObject *hintObject) override;
    void setDirty(bool dirty) { m_dirty = dirty; }
    int projViewKind() const override { return KindTree; }
    // The subject of the selected item.
    CObj *GetSelectedObj() const override;

    // Builds the tree anew (the top level only).
    void FillTree();
    int NoteChangedObject(CObj *obj);
    int RemoveObject(CObj *obj);
    // The item's object (the selected item's for an invalid index); with
    // subject, what the commands act on (a relation for an item reached
    // through one).
    CObj *GetActiveItemObject(const QModelIndex &item = {}, bool subject = false) const;
    // Opens the way to the object, diagram or symbol and selects its item;
    // ends silently, with nothing selected, where a step is missing.
    void SelectObjectInTree(CObj *obj);

    // Entry points for every tree pane of a document.
    static int NoteChangedObjectInViews(CProjDoc *doc, CObj *obj);
    static int RemoveObjectFromViews(CProjDoc *doc, CObj *obj);
    static void SelectObjectInViews(CProjDoc *doc, CObj *obj);
    static QList<CTreeVw *> treeViewsOf(const CProjDoc *doc);

    QModelIndex currentItem() const;
    void selectItem(const QModelIndex &index);
    // Double-click and Enter: a diagram or matrix opens in its view, another
    // object its properties, a site its linked document; an empty diagram
    // type group asks for a new diagram.
    void openItem(const QModelIndex &index);
    // The context menu's resource for the item.
    int contextMenuId(const QModelIndex &index) const;
    // The context menu of the item, built from the tables (caller owns it).
    QMenu *createContextMenu(const QModelIndex &index, const MenuBuilder &builder,
                             QWidget *parent) const;

    // Passes a command it cannot apply to the selected item on along the chain.
    bool dispatchCommand(int id) override;
    // The frame's pane hands commands and updates to the pane last worked in.
    bool dispatchUpdate(CmdUI &ui) override;

protected:
    // Delete runs the Delete command, Enter opens the item.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pane that takes this pane's commands (this one unless it is the
    // splitter's top pane and the user worked in the bottom one).
    CTreeVw *commandPane();
    void registerCommands();
    // Delete, Copy, Cut and Paste (CTreeVwEdit.cpp).
    void registerEditCommands();
    void ensureModel();
    void showContextMenu(const QPoint &pos);
    void onCurrentChanged(const QModelIndex &current);
    // The enabled tests shared by update and command handlers.
    bool canAdd() const;
    bool canOpenDiagram() const;
    bool canRootAction() const;
    void onAdd();
    // The root chooser of the root command: the user picks an object of the
    // type; null when cancelled.
    CDictObj *chooseRoot(CProjDoc *doc, CObjType *rootType);
    void onSort(bool descending);
    TreeNode *currentNode() const;
    // Descends from the index to the child that the test finds, opening the
    // way; invalid when the step is missing.
    QModelIndex step(const QModelIndex &from, const CObjType *type, TreeNode::Via via);
    QModelIndex stepToObject(const QModelIndex &group, int32_t objId, int32_t viaId = 0);
    QModelIndex stepToRelation(const QModelIndex &group, int32_t relId);

    QTreeView *m_tree;             // owned: child widget
    CTreeModel *m_model = nullptr; // owned: child object
    bool m_dirty = true;
    CProjDoc *m_paneDoc = nullptr; // not owned
};
