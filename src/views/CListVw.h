#pragma once

#include "CListViewEx.h"

#include "ProjViewClient.h"

#include <vector>

class CDlgSelCriteria;
class CProjDoc;
class MenuBuilder;
class QMenu;

// The object list of a project (template 124): one row per diagram, matrix
// and dictionary object that the project's selection criteria accept, in
// seven columns. From it the user opens diagrams, shows properties, deletes,
// copies, cuts, pastes and drags objects, makes a new diagram rooted at the
// selected unit or activity, opens a site's browser, and runs the group
// action.
//
// All list views of the program share one sort column and direction.
class CListVw : public CListViewEx, public ProjViewClient
{
    Q_OBJECT

public:
    enum Command : int {
        CmdOpenDiagram = 33003,
        CmdProperties = 33023,
        CmdNewDiagram = 33157,
        CmdSyncSelection = 33175,
        CmdRefresh = 33218,
        CmdNewSelection = 33219,
        CmdOpenSite = 33262,
        CmdGroupAction = 33376,
        CmdRootAction = 33185,
        TemplateId = 124,
        MenuViews = 130,
        MenuObjects = 140,
        MenuMixed = 172,
    };
    enum Column : int {
        ColName,
        ColType,
        ColIdNum,
        ColIdStr,
        ColGroup,
        ColModified,
        ColCreated
    };

    explicit CListVw(QWidget *parent = nullptr);
    ~CListVw() override;

    CProjDoc *projDoc() const;
    int projViewKind() const override { return KindList; }
    CObj *GetSelectedObj() const override;
    void OnInitialUpdate() override;
    void OnUpdate(View *sender, int hint, SerialObject *hintObject) override;
    bool UpdateIfDirty(View *sender, int hint, SerialObject *hintObject) override;
    QString itemText(const CObj *obj, int column) const override;

    // Empties the list and fills it with the objects the criteria accept,
    // sorted by the shared column and direction. The number of rows.
    int FillList();
    // Appends the object when it may be listed and the criteria accept it.
    int AddObjectIfMatch(CObj *obj, bool skipText);
    int RemoveObjectItem(CObj *obj);
    // Selects the object's row alone (a symbol: its object; a relation: its
    // intermediate object, else an end).
    void SelectObject(CObj *item);
    // A column's header was clicked: the same column turns around, another
    // sorts ascending; the rows are sorted.
    void OnColumnClick(int column);
    void SortRows();
    // The objects of the selected rows, in row order.
    std::vector<CObj *> CollectSelection() const;
    // The context menu the selection shows (caller owns it); null when no
    // row is selected.
    QMenu *createContextMenu(const MenuBuilder &builder, QWidget *parent) const;
    int contextMenuId() const;
    // The group action on the scope (0 project, 1 list, 2 selection) with
    // Set (true) or Reset of 'Selected'.
    void RunGroupAction(int scope, bool set);

    static int sortColumn();
    static bool sortAscending();
    // The project's list view, or null.
    static CListVw *listViewOf(const CProjDoc *doc);
    // The project's criteria dialog, made on first use.
    static CDlgSelCriteria *criteriaOf(CProjDoc *doc);
    // The "List" and "Find" commands: the criteria, then the list refreshed
    // and activated, or opened.
    static bool OnListFind(CProjDoc *doc);
    static void ForgetDocument(const CProjDoc *doc);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void registerCommands();
    void openRow();
    void onGroupAction();
    bool isReadOnly() const;

    bool m_dirty = false;
    CObj *m_lastShown = nullptr; // compared only
};
