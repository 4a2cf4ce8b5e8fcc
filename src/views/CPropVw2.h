#pragma once

#include "ProjViewClient.h"

#include "View.h"

#include <QPointer>

#include <list>
#include <vector>

class CAtrType;
class CDictEdit;
class CDictPPg;
class CObj;
class CPropPageAtt;
class CPropPageBool;
class CPropPagePrd;
class CPropPageGra;
class CPropPageGrd;
class CPropPageGrm;
class CPropPageRel;
class CPropPageTxt;
class CScrEdit;
class CProjDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The property window's view: the shown element's name and short
// description (for a relation its two ends) above a sheet of pages: the
// attributes page always, the boolean attributes page for diagrams,
// matrices and objects. It follows the selection unless its frame is
// pinned, remembers the last ten elements shown for Back and Forward, and
// writes every committed edit to the model as one undo step.
class CPropVw2 : public View, public ProjViewClient
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 107,
        FormId = 182,
        HistoryLimit = 10,
        CmdBack = 33203,
        CmdForward = 33204,
        CmdSyncSelection = 33175,
        CmdDocRefs = 33193,
        DocRefTypeId = 101,
        AttributePage = 183,
    };
    // Element kinds (the class codes of the elements).
    enum Kind : int {
        KindNone = 0,
        KindDiagram = 2,
        KindObject = 5,
        KindRelation = 6,
        KindRectSymbol = 7,
        KindLineSymbol = 8,
        KindProject = 10,
        KindMatrix = 11,
    };

    struct HistoryEntry
    {
        CProjDoc *doc = nullptr;
        SerialObject *obj = nullptr;
        int page = 0; // the template id of the page last active, 0 none
        // The relations page's filters (type ids, 0 none).
        int32_t relTypeFilter = 0;
        int32_t objFilter = 0;
    };

    explicit CPropVw2(QWidget *parent = nullptr);
    ~CPropVw2() override;

    // The property window of the document: the open one, or a new one made
    // through the property template. Null when none can be made.
    static CPropVw2 *OpenFor(CProjDoc *doc);

    CProjDoc *projDoc() const;
    SerialObject *shownElement() const { return m_pObj; }
    // The model element whose values the pages show: a symbol's dictionary
    // element instead of the symbol.
    SerialObject *modelElement() const;
    int kind() const { return m_nKind; }
    SerialObject *pendingElement() const { return m_pPendingObj; }
    const std::list<HistoryEntry> &history() const { return m_history; }
    // The entry of the pair (none: the shown pair), end() when absent.
    std::list<HistoryEntry>::iterator FindHistoryEntry(CProjDoc *doc, SerialObject *obj);

    // Shows an element. Pinned, only a forced request changes what is shown
    // (any request is kept as the pending one). 0 when input waiting in the
    // form or the active page was refused, else 1.
    int ShowObject(CProjDoc *doc, SerialObject *obj, bool force, const HistoryEntry *entry,
                   int pageId);
    // The element is about to go: another is shown in its place.
    bool RemoveObject(CProjDoc *doc, SerialObject *obj);

    bool followsSelection() const { return m_bFollowSelection; }
    // Pinning keeps the shown element; unpinning shows the pending one.
    void setFollowSelection(bool follow);

    // The parts of the form and sheet (for the frame and for tests).
    CDictEdit *nameEdit() const { return m_nameEdit; }
    CDictEdit *descriptionEdit() const { return m_descEdit; }
    // The participation's role, in place of the relation text.
    QComboBox *roleCombo() const { return m_comboRole; }
    QTabWidget *sheet() const { return m_sheet; }
    CPropPageAtt *attributesPage() const { return m_pageAtt; }
    CPropPageBool *booleanPage() const { return m_pageBool; }
    CPropPageRel *relationsPage() const { return m_pageRel; }
    CPropPagePrd *productsPage() const { return m_pagePrd; }
    CPropPageTxt *descriptionsPage() const { return m_pageTxt; }
    CPropPageGrm *matrixGraphicPage() const { return m_pageGrm; }
    CPropPageGra *graphicPage() const { return m_pageGra; }
    CPropPageGrd *diagramGraphicPage() const { return m_pageGrd; }
    CDictPPg *activePage() const;
    // A page tells the view it became active (kept in the history entry).
    void noteActivePage(CDictPPg *page);
    // Deletes an element of the pages' lists through the document's delete
    // dialog; false when nothing was deleted.
    bool DeleteElement(CObj *element);
    // The relations page keeps its filters in the shown element's entry.
    void noteRelationFilters(int32_t relTypeFilter, int32_t objFilter);
    QString frameTitle() const;

    // The document's view protocol.
    void OnInitialUpdate() override;
    void OnUpdate(View *sender, int hint, SerialObject *hintObject) override;
    int projViewKind() const override { return KindProperty; }
    bool UpdateIfDirty(View *sender, int hint, SerialObject *obj) override;
    CObj *GetSelectedObj() const override;
    void ShowObject(SerialObject *obj, int flags) override;
    // The page the next element is shown on (the attributes page's id asks for it).
    void SetContext(int context) override { m_nInitPage = context; }
    SerialObject *shownObject() const override { return m_pObj; }
    bool CommitControls() override;
    bool RefreshControls() override;
    void UpdateFrameTitle();

protected:
    // The window's form takes the keys in its first field.
    void focusInEvent(QFocusEvent *event) override;

private:
    void buildForm();
    void registerCommands();
    void navigate(int step);
    void rebuildPages(int pageId, const HistoryEntry *entry, CDictPPg *before);
    // The pages the shown element gets, in the sheet's order (null: left out).
    std::vector<CDictPPg *> wantedPages() const;
    // The page shown in place of one the element does not get.
    CDictPPg *standInFor(CDictPPg *page) const;
    // Loads the form from the model, or stores it (false when refused).
    void loadForm();
    bool saveForm();
    bool formDirty() const;
    const CAtrType *nameAtr() const;
    const CAtrType *descAtr() const;
    CObj *formObj() const;
    // The grid's typed value, and the same only while it has text selected.
    CScrEdit *gridEdit() const;
    CScrEdit *gridEditSelection() const;
    // What Delete takes: the shown element (a symbol's element), none when
    // the project is read-only or the element is not one of its objects.
    CObj *deletableElement() const;
    // The intermediate object whose role the combo shows, null when the
    // shown relation has none.
    CObj *roleHolder() const;
    const CAtrType *roleAtr() const;
    bool saveRole();

    CProjDoc *m_pDoc = nullptr;
    SerialObject *m_pObj = nullptr;
    CProjDoc *m_pPendingDoc = nullptr;
    SerialObject *m_pPendingObj = nullptr;
    int m_nKind = KindNone;
    std::list<HistoryEntry> m_history; // oldest first
    bool m_bFollowSelection = true;
    bool m_bFormDirty = false;
    bool m_bSwappingPages = false;
    bool m_storing = false;
    int m_nInitPage = 0; // the view itself writes to the model

    QLabel *m_label1 = nullptr;
    CDictEdit *m_nameEdit = nullptr;
    QPushButton *m_sourceButton = nullptr;
    QLabel *m_label2 = nullptr;
    CDictEdit *m_descEdit = nullptr;
    QComboBox *m_comboRole = nullptr;
    QLabel *m_label3 = nullptr;
    QLineEdit *m_destEdit = nullptr;
    QPushButton *m_destButton = nullptr;
    QTabWidget *m_sheet = nullptr;
    CPropPageAtt *m_pageAtt = nullptr;   // owned: child
    CPropPageBool *m_pageBool = nullptr; // owned: child
    CPropPageRel *m_pageRel = nullptr;   // owned: child
    CPropPagePrd *m_pagePrd = nullptr;   // owned: child
    CPropPageTxt *m_pageTxt = nullptr;   // owned: child
    CPropPageGrm *m_pageGrm = nullptr;   // owned: child
    CPropPageGra *m_pageGra = nullptr;   // owned: child
    CPropPageGrd *m_pageGrd = nullptr;   // owned: child
};
