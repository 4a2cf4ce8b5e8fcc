/*
 * Shows the properties of one element at a time: a small form above a sheet of tabbed pages that
 * changes with the kind of element. Requests to show something, whether from a selection, Back and
 * Forward, a relation's end or a removal, meet in the five-argument ShowObject. It stores waiting
 * input, updates the history, sets m_pDoc, m_pObj and m_nKind, and then calls loadForm and
 * rebuildPages, which read those three. Edits go back through saveForm, and changes made elsewhere
 * arrive through UpdateIfDirty. Two flags, m_storing and m_bSwappingPages, keep the view from
 * reacting to its own work.
 */
#include "CPropVw2.h"

#include "CDictEdit.h"
#include "CListCtrlEx.h"
#include "CPropPageAtt.h"
#include "CPropPageBool.h"
#include "CPropPageGra.h"
#include "CPropPageGrd.h"
#include "CPropPageGrm.h"
#include "CPropPagePrd.h"
#include "CPropPageRel.h"
#include "CPropPageTxt.h"
#include "CPropSht2.h"
#include "CScrEdit.h"
#include "FlowProducts.h"
#include "DocReference.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ViewHint.h"
#include "TypeId.h"

#include "CDictVw.h"

#include "ElementClassCode.h"
#include "StringTable.h"
#include "VarConv.h"

#include "ChildFrame.h"
#include "CmdUI.h"
#include "CommandId.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "Prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
enum : int32_t {
    AtrProjectName = CProjDoc::AtrName,
    AtrProjectDesc = CProjDoc::AtrDescription,
    AtrShortDesc = AtrId::ShortDesc,
    AtrRole = AtrId::Role,
    ParticipationTypeId = 48,
};
// Class codes that ShowObject turns away before it touches any state.
constexpr int SymbolOle = 9;
constexpr int SymbolSimple = 13;

// The kind of an element as the window tells them apart: the program's
// class codes, with dictionary objects and relations added.
int elementKind(const SerialObject *obj)
{
    // The program's own class code wins. The class tests below run only for a non-null element
    // whose code is 0, so a relation with code 0 ends up as KindRelation.
    const int code = GetElementClassCode(obj);
    if (code != 0 || !obj)
        return code;
    if (obj->isKindOf(CDictRel::staticClass()))
        return CPropVw2::KindRelation;
    if (obj->isKindOf(CDictObj::staticClass()))
        return CPropVw2::KindObject;
    return code;
}

QString noneText()
{
    return QStringLiteral("<none>");
}

QString typeName(const CObj *obj)
{
    return obj && obj->type() ? obj->type()->GetTypeName(1) : noneText();
}
} // namespace

CPropVw2::CPropVw2(QWidget *parent) : View(parent)
{
    buildForm();
    registerCommands();
}

CPropVw2::~CPropVw2() = default;

void CPropVw2::focusInEvent(QFocusEvent *event)
{
    View::focusInEvent(event);
    // Given the focus itself (its window brought to the front), the view
    // hands it to the first of its fields that takes keys.
    for (QWidget *w = nextInFocusChain(); w && w != this && isAncestorOf(w);
         w = w->nextInFocusChain()) {
        // Hidden rows must be skipped, because loadForm hides the controls that the shown kind
        // does not use but leaves them in the focus chain.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(event->reason());
            return;
        }
    }
}

void CPropVw2::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    m_label1 = new QLabel(this);
    m_nameEdit = new CDictEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("1000"));
    m_sourceButton = new QPushButton(QStringLiteral("-> Properties"), this);
    m_label2 = new QLabel(this);
    m_descEdit = new CDictEdit(this);
    m_descEdit->setObjectName(QStringLiteral("1003"));
    m_comboRole = new QComboBox(this);
    m_comboRole->setObjectName(QStringLiteral("1141"));
    m_label3 = new QLabel(this);
    m_destEdit = new QLineEdit(this);
    m_destEdit->setObjectName(QStringLiteral("1002"));
    m_destEdit->setReadOnly(true);
    m_destButton = new QPushButton(QStringLiteral("-> Properties"), this);
    form->addWidget(m_label1, 0, 0);
    form->addWidget(m_nameEdit, 0, 1);
    form->addWidget(m_sourceButton, 0, 2);
    form->addWidget(m_label2, 1, 0);
    form->addWidget(m_descEdit, 1, 1);
    // The role and the description share their row: one of them shows.
    form->addWidget(m_comboRole, 1, 1);
    form->addWidget(m_label3, 2, 0);
    form->addWidget(m_destEdit, 2, 1);
    form->addWidget(m_destButton, 2, 2);
    layout->addLayout(form);
    m_sheet = new CPropSht2(this);
    m_sheet->setObjectName(QStringLiteral("Props"));
    layout->addWidget(m_sheet, 1);
    m_pageAtt = new CPropPageAtt(this, m_sheet);
    m_pageAtt->setWindowTitle(
        StringTable::lookup(CPropPageAtt::CaptionId, QStringLiteral("Attributes")));
    m_pageRel = new CPropPageRel(this, m_sheet);
    m_pageRel->setWindowTitle(QStringLiteral("Relations"));
    m_pagePrd = new CPropPagePrd(this, m_sheet);
    m_pagePrd->setWindowTitle(QStringLiteral("Products"));
    m_pageBool = new CPropPageBool(this, m_sheet);
    m_pageBool->setWindowTitle(QStringLiteral("Attributes (boolean)"));
    m_pageTxt = new CPropPageTxt(this, m_sheet);
    m_pageTxt->setWindowTitle(QStringLiteral("Descriptions"));
    m_pageGrm = new CPropPageGrm(this, m_sheet);
    m_pageGrm->setWindowTitle(QStringLiteral("Graphic"));
    m_pageGra = new CPropPageGra(this, m_sheet);
    m_pageGra->setWindowTitle(QStringLiteral("Graphic attributes"));
    m_pageGrd = new CPropPageGrd(this, m_sheet);
    m_pageGrd->setWindowTitle(QStringLiteral("Graphic"));
    // A child widget that sits in no tab would appear together with its parent. An explicit hide
    // keeps these pages out of sight until rebuildPages puts them in a tab.
    for (QWidget *page : {static_cast<QWidget *>(m_pageRel), static_cast<QWidget *>(m_pagePrd),
                          static_cast<QWidget *>(m_pageBool), static_cast<QWidget *>(m_pageTxt),
                          static_cast<QWidget *>(m_pageGrm), static_cast<QWidget *>(m_pageGra),
                          static_cast<QWidget *>(m_pageGrd)})
        page->hide();
    // The attributes page is the first tab from the start, and wantedPages always lists it first,
    // so rebuildPages never removes it. It is added before the signal is connected, so this first
    // change of tab does not reach the handler.
    m_sheet->addTab(m_pageAtt, m_pageAtt->windowTitle());
    connect(m_sheet, &QTabWidget::currentChanged, this, [this] {
        // rebuildPages adds, removes and selects tabs, which also emits this signal. It activates
        // the final page itself once it is done, so the steps in between are ignored here.
        if (m_bSwappingPages)
            return;
        if (CDictPPg *page = activePage())
            page->OnSetActive();
    });
    // Edits are stored as the user leaves a field or presses Enter: one step each.
    connect(m_nameEdit, &CDictEdit::committed, this, [this] {
        // A store is refused when the required name is empty. The form then stays dirty, so the
        // next ShowObject or CommitControls tries again before moving on.
        if (!saveForm())
            m_bFormDirty = true;
    });
    connect(m_descEdit, &CDictEdit::committed, this, [this] {
        if (!saveForm())
            m_bFormDirty = true;
    });
    // A role chosen is stored at once.
    connect(m_comboRole, &QComboBox::activated, this, [this] {
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so
        // loadForm can fill the combo without causing a store.
        if (!saveForm())
            m_bFormDirty = true;
    });
    // Escape drops what the form holds.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr,
                                 Qt::WidgetWithChildrenShortcut);
    // Reloading from the model replaces the typed texts and clears m_bFormDirty, so nothing is
    // left to store afterwards.
    connect(escape, &QShortcut::activated, this, [this] { loadForm(); });
    // formObj turns a line symbol into its relation, so the buttons work for both. The request is
    // forced, so an end is shown even while the window is pinned.
    auto showEnd = [this](bool source) {
        CObj *element = formObj();
        auto *rel = element && element->isKindOf(CDictRel::staticClass())
                        ? static_cast<CDictRel *>(element)
                        : nullptr;
        CObj *end =
            rel ? (source ? static_cast<CObj *>(rel->m_source) : static_cast<CObj *>(rel->m_target))
                : nullptr;
        if (end)
            ShowObject(m_pDoc, end, true, nullptr, 0);
    };
    connect(m_sourceButton, &QPushButton::clicked, this, [showEnd] { showEnd(true); });
    connect(m_destButton, &QPushButton::clicked, this, [showEnd] { showEnd(false); });
}

void CPropVw2::registerCommands()
{
    // Each command gets a guard that tells whether it applies, then its action. Back needs the
    // shown pair to be in the history with an older entry before it.
    onGuardedCommand(
        CmdBack,
        [this] {
            auto it = FindHistoryEntry(nullptr, nullptr);
            return it != m_history.end() && it != m_history.begin();
        },
        [this] { navigate(-1); });
    onGuardedCommand(
        CmdForward,
        [this] {
            auto it = FindHistoryEntry(nullptr, nullptr);
            return it != m_history.end() && std::next(it) != m_history.end();
        },
        [this] { navigate(1); });
    onGuardedCommand(
        CmdDocRefs,
        [this] {
            const CObj *obj = formObj();
            return m_nKind == KindObject && obj && obj->typeId() == DocRefTypeId;
        },
        [this] { OpenDocReference(m_pDoc, formObj()); });
    // Edit commands serve a typed value in the grid first: with text selected
    // there, Delete clears that text and not the element.
    onGuardedCommand(
        CommandId::EditClear, [this] { return gridEditSelection() || deletableElement(); },
        [this] {
            if (CScrEdit *edit = gridEditSelection())
                edit->del();
            else if (CObj *element = deletableElement()) {
                // What the grid holds is stored before the element is asked about.
                m_pageAtt->grid()->EndEditIfAny();
                DeleteElement(element);
            }
        });
    onGuardedCommand(
        CommandId::EditCopy, [this] { return gridEditSelection() != nullptr; },
        [this] { gridEditSelection()->copy(); });
    onGuardedCommand(
        CommandId::EditCut, [this] { return gridEditSelection() != nullptr; },
        [this] { gridEditSelection()->cut(); });
    onGuardedCommand(
        CommandId::EditPaste,
        [this] { return gridEdit() && !QGuiApplication::clipboard()->text().isEmpty(); },
        [this] { gridEdit()->paste(); });
    onGuardedCommand(
        CmdSyncSelection, [this] { return m_pObj && m_pObj->isKindOf(CObj::staticClass()); },
        [this] { projDoc()->UpdateAllViews(this, HintSelectObject, m_pObj); });
}

CPropVw2 *CPropVw2::OpenFor(CProjDoc *doc)
{
    if (!doc)
        return nullptr;
    // A document keeps one property window: if it already has one, that is returned and no second
    // is made.
    if (auto *open = qobject_cast<CPropVw2 *>(doc->propertyView()))
        return open;
    DocTemplate *tmpl = nullptr;
    auto *view = DocTemplate::CreateViewOf<CPropVw2>(doc, TemplateId, &tmpl);
    // Shown by the caller once it shows an object in it, so that the keys go
    // to its first field, not to what an empty window shows.
    if (view)
        tmpl->InitialUpdateFrame(view->GetParentFrame(), doc, false);
    return view;
}

// The document this view belongs to. m_pDoc is the document of the shown element, stays null until
// the first ShowObject, and is the one the form reads from and writes to.
CProjDoc *CPropVw2::projDoc() const
{
    return dynamic_cast<CProjDoc *>(GetDocument());
}

SerialObject *CPropVw2::modelElement() const
{
    // The cast relies on m_nKind describing m_pObj, which is why ShowObject sets the two together.
    // The null test is needed because RemoveObject clears m_pObj while the kind is still the old
    // one.
    if ((m_nKind == KindRectSymbol || m_nKind == KindLineSymbol) && m_pObj)
        return static_cast<CObj *>(m_pObj)->GetShownElement();
    return m_pObj;
}

// The element whose attributes the form edits. It is null when nothing is shown, when a symbol
// stands for no element, or when the element is not a CObj, so callers must test it or handle the
// project first.
CObj *CPropVw2::formObj() const
{
    SerialObject *element = modelElement();
    return element && element->isKindOf(CObj::staticClass()) ? static_cast<CObj *>(element)
                                                             : nullptr;
}

std::list<CPropVw2::HistoryEntry>::iterator CPropVw2::FindHistoryEntry(CProjDoc *doc,
                                                                       SerialObject *obj)
{
    // Two nulls stand for the shown pair. With nothing shown the search finds no entry, since
    // ShowObject records an entry only for a non-null element.
    if (!doc && !obj) {
        doc = m_pDoc;
        obj = m_pObj;
    }
    for (auto it = m_history.end(); it != m_history.begin();) {
        --it;
        if (it->doc == doc && it->obj == obj)
            return it;
    }
    return m_history.end();
}

CDictPPg *CPropVw2::activePage() const
{
    return qobject_cast<CDictPPg *>(m_sheet->currentWidget());
}

void CPropVw2::noteActivePage(CDictPPg *page)
{
    // While tabs are being swapped a page may become active just in passing; recording it would
    // overwrite the page the user really left open.
    if (m_bSwappingPages)
        return;
    auto it = FindHistoryEntry(nullptr, nullptr);
    if (it != m_history.end())
        it->page = page->templateId();
}

CScrEdit *CPropVw2::gridEdit() const
{
    // The grid may have no editor open, or one of another class; both give null.
    return qobject_cast<CScrEdit *>(m_pageAtt->grid()->editor());
}

CScrEdit *CPropVw2::gridEditSelection() const
{
    CScrEdit *edit = gridEdit();
    return edit && edit->hasSelectedText() ? edit : nullptr;
}

CObj *CPropVw2::deletableElement() const
{
    if (!m_pDoc || m_pDoc->IsReadOnly())
        return nullptr;
    // A symbol goes with its element; one that stands for nothing is not deleted here.
    SerialObject *element = modelElement();
    return element && element->isKindOf(CObj::staticClass()) ? static_cast<CObj *>(element)
                                                             : nullptr;
}

bool CPropVw2::DeleteElement(CObj *element)
{
    CProjDoc *doc = projDoc();
    if (!doc || !element || doc->IsReadOnly())
        return false;
    // The dialog call returns a number and zero means that nothing was deleted.
    return doc->DeleteWithDialog({element}, CommandId::EditClear) != 0;
}

void CPropVw2::noteRelationFilters(int32_t relTypeFilter, int32_t objFilter)
{
    if (m_bSwappingPages)
        return;
    auto it = FindHistoryEntry(nullptr, nullptr);
    if (it != m_history.end()) {
        it->relTypeFilter = relTypeFilter;
        it->objFilter = objFilter;
    }
}

void CPropVw2::setFollowSelection(bool follow)
{
    // The flag must be set before the call: the request is not forced, so with the flag still off
    // ShowObject would stop at the pin test. Example: pinned on A while B and then C are selected,
    // m_pPendingObj is C, and unpinning shows C.
    m_bFollowSelection = follow;
    if (follow)
        ShowObject(m_pPendingDoc ? m_pPendingDoc : m_pDoc, m_pPendingObj, false, nullptr, 0);
}

void CPropVw2::ShowObject(SerialObject *obj, int flags)
{
    // A request for the attributes page in the flags wins over the page set through SetContext.
    // That page serves one request: it is reset here even if the element is then not shown.
    const int page = (flags & ~ShowForced) == AttributePage ? AttributePage : m_nInitPage;
    m_nInitPage = 0;
    ShowObject(projDoc(), obj, (flags & ShowForced) != 0, nullptr, page);
}

// The order matters: tests that may refuse come first, while m_pObj and m_nKind still describe the
// old element, because saveForm and the old page write to that one. The history follows, then the
// new state, and last the form and the pages built from it.
int CPropVw2::ShowObject(CProjDoc *doc, SerialObject *obj, bool force, const HistoryEntry *entry,
                         int pageId)
{
    // Symbols that stand for nothing of the model have no properties.
    const int code = GetElementClassCode(obj);
    // Returns 1 because nothing was refused; the shown and the pending element both stay as they
    // were.
    if (code == SymbolOle || code == SymbolSimple)
        return 1;

    // Showing properties does not take the focus from where the user works.
    QWidget *focus = QApplication::focusWidget();
    // Focus inside this window needs no restoring, so it counts as none, and the active frame is
    // then not remembered either.
    if (focus && isAncestorOf(focus))
        focus = nullptr;
    QMdiArea *area = GetParentFrame() ? GetParentFrame()->mdiArea() : nullptr;
    QMdiSubWindow *activeFrame =
        area && !focus ? nullptr : (area ? area->activeSubWindow() : nullptr);

    // Recorded before the pin test, so a pinned window still knows what to show when it is
    // unpinned.
    m_pPendingDoc = doc;
    m_pPendingObj = obj;
    const bool same = doc == m_pDoc && obj == m_pObj;
    // Pinned, a request for the element already shown still passes, which reloads it.
    if (!m_bFollowSelection && !force && !same)
        return 1;

    // A refusal leaves the old element shown with its input intact, and the caller gets 0.
    if (formDirty() && !saveForm())
        return 0;
    CDictPPg *before = activePage();
    if (before) {
        if (before->IsModified()) {
            if (!before->OnKillActive())
                return 0;
        } else {
            before->UpdateData(false);
        }
    }

    // Each pair has at most one entry, and showing it again moves it to the end: A B C becomes B C
    // A when A is shown. The moved entry starts with no page and no filters. Moves made by
    // navigate pass an entry and leave the list alone.
    if (!same && obj && !entry) {
        auto it = FindHistoryEntry(doc, obj);
        if (it != m_history.end())
            m_history.erase(it);
        m_history.push_back({doc, obj, 0, 0, 0});
        // The new entry is already in the list, so the eleventh element pushes out the oldest.
        while (m_history.size() > size_t(HistoryLimit))
            m_history.pop_front();
    }

    // Going back or forward brings the relations page's filters back first.
    if (entry)
        m_pageRel->setFilters(entry->relTypeFilter, entry->objFilter);

    m_pDoc = doc;
    m_pObj = obj;
    // The project is shown through its object type, so it is recognised by the type's id; other
    // object types get KindNone and just the attributes page.
    if (obj && obj->isKindOf(CObjType::staticClass()))
        m_nKind = static_cast<CObjType *>(obj)->m_id == TypeId::Project ? KindProject : KindNone;
    else
        m_nKind = elementKind(obj);

    loadForm();
    rebuildPages(pageId, entry, before);

    // Loading the form or activating a page may have moved the focus or brought this window to the
    // front; both go back to where the user was.
    if (focus && focus != QApplication::focusWidget())
        focus->setFocus(Qt::OtherFocusReason);
    if (activeFrame && area->activeSubWindow() != activeFrame)
        area->setActiveSubWindow(activeFrame);
    return 1;
}

// The order of the pushes is the order of the tabs. Examples: an object gets attributes,
// relations, boolean and descriptions; a diagram has its graphic page between relations and
// boolean; a flow relation gets attributes and products; another relation gets attributes alone.
std::vector<CDictPPg *> CPropVw2::wantedPages() const
{
    const bool withObject = modelElement() != nullptr;
    const bool objectLike = m_nKind == KindDiagram || m_nKind == KindMatrix || m_nKind == KindObject
                            || (m_nKind == KindRectSymbol && withObject);
    const bool flowRelation = (m_nKind == KindRelation || m_nKind == KindLineSymbol)
                              && FlowProducts::FlowOf(GetSelectedObj());
    std::vector<CDictPPg *> pages{m_pageAtt};
    if (objectLike)
        pages.push_back(m_pageRel);
    if (flowRelation)
        pages.push_back(m_pagePrd);
    // A symbol's look is edited while its diagram is open in its editor.
    const auto *symbol = (m_nKind == KindRectSymbol || m_nKind == KindLineSymbol)
                             ? static_cast<const CObj *>(m_pObj)
                             : nullptr;
    if (symbol && CDictVw::viewOf(dynamic_cast<const CDictVwObj *>(symbol->GetHoldingView())))
        pages.push_back(m_pageGra);
    if (m_nKind == KindDiagram)
        pages.push_back(m_pageGrd);
    if (m_nKind == KindMatrix)
        pages.push_back(m_pageGrm);
    if (objectLike) {
        pages.push_back(m_pageBool);
        pages.push_back(m_pageTxt);
    }
    return pages;
}

// Keeps the user on a related page when the kind of element changes. The relations and products
// pages are swapped without asking whether the result is wanted, so the caller has to test it; a
// graphic page is returned only if it is wanted.
CDictPPg *CPropVw2::standInFor(CDictPPg *page) const
{
    if (page == m_pageRel)
        return m_pagePrd;
    if (page == m_pagePrd)
        return m_pageRel;
    // The graphic pages stand in for each other.
    const std::vector<CDictPPg *> graphic =
        page == m_pageGra   ? std::vector<CDictPPg *>{m_pageGrd, m_pageGrm}
        : page == m_pageGrd ? std::vector<CDictPPg *>{m_pageGra, m_pageGrm}
        : page == m_pageGrm ? std::vector<CDictPPg *>{m_pageGra, m_pageGrd}
                            : std::vector<CDictPPg *>{};
    const std::vector<CDictPPg *> wanted = wantedPages();
    for (CDictPPg *candidate : graphic) {
        if (std::find(wanted.begin(), wanted.end(), candidate) != wanted.end())
            return candidate;
    }
    return nullptr;
}

void CPropVw2::rebuildPages(int pageId, const HistoryEntry *entry, CDictPPg *before)
{
    const std::vector<CDictPPg *> wanted = wantedPages();
    const auto isWanted = [&wanted](const CDictPPg *page) {
        return page && std::find(wanted.begin(), wanted.end(), page) != wanted.end();
    };
    m_bSwappingPages = true;
    // The sheet keeps the pages' order: from the first page out of place on,
    // the tabs go and the wanted ones come back in order.
    int keep = 0;
    // Example: going from an object to a flow relation, the first tab matches and the second does
    // not, so keep is 1. The relations, boolean and descriptions tabs go and products is added.
    while (keep < m_sheet->count() && size_t(keep) < wanted.size()
           && m_sheet->widget(keep) == wanted[size_t(keep)])
        ++keep;
    while (m_sheet->count() > keep) {
        QWidget *page = m_sheet->widget(m_sheet->count() - 1);
        m_sheet->removeTab(m_sheet->count() - 1);
        // removeTab neither deletes nor hides the page, so it is hidden here until it is wanted
        // again.
        page->hide();
    }
    for (size_t i = size_t(keep); i < wanted.size(); ++i)
        m_sheet->addTab(wanted[i], wanted[i]->windowTitle());

    CDictPPg *page = before ? before : m_pageRel;
    if (!isWanted(page))
        page = standInFor(page);
    if (!isWanted(page))
        page = m_pageAtt;
    // The page kept in a history entry overrides that choice, but only if the element still gets
    // that page. An entry with page 0 leaves the choice to pageId.
    if (entry && entry->page) {
        for (CDictPPg *candidate : wanted) {
            if (candidate->templateId() == entry->page)
                page = candidate;
        }
    } else if (pageId == AttributePage) {
        page = m_pageAtt;
    }
    m_sheet->setCurrentWidget(page);
    m_bSwappingPages = false;
    // Called with the flag already cleared, so that noteActivePage can record the page. The call
    // is also needed when the same tab stays current, since currentChanged is not emitted then.
    page->OnSetActive();
}

// Moves through the history without reordering it. Example: with A B C, going back from C shows B.
// Showing a new D from there gives A B C D, so Back from D leads to C and not to B.
void CPropVw2::navigate(int step)
{
    auto it = FindHistoryEntry(nullptr, nullptr);
    if (it == m_history.end())
        return;
    if (step < 0) {
        if (it == m_history.begin())
            return;
        --it;
    } else if (++it == m_history.end()) {
        return;
    }
    // A copy, because noteActivePage and noteRelationFilters can write to the list's entries while
    // ShowObject still needs the stored page and filters.
    const HistoryEntry entry = *it;
    ShowObject(entry.doc, entry.obj, true, &entry, 0);
}

// Shows the next entry, else the previous one, else nothing. Example: with A B C and B shown,
// removing B shows C and leaves A C.
bool CPropVw2::RemoveObject(CProjDoc *doc, SerialObject *obj)
{
    if (doc == m_pPendingDoc && obj == m_pPendingObj) {
        m_pPendingDoc = nullptr;
        m_pPendingObj = nullptr;
    }
    bool changed = false;
    if (doc == m_pDoc && obj == m_pObj) {
        navigate(1);
        // The element is still the shown one if there was no newer entry or the move was refused.
        if (m_pObj == obj)
            navigate(-1);
        if (m_pObj == obj) {
            // With no element, saveForm returns true at once, so the form cannot hold up the
            // change.
            m_pObj = nullptr; // gone: nothing to save first
            ShowObject(doc, nullptr, true, nullptr, 0);
        }
        changed = true;
    }
    // Erased last, because navigate needs the entry to know where it starts from.
    auto it = FindHistoryEntry(doc, obj);
    if (it != m_history.end())
        m_history.erase(it);
    return changed;
}

// ---- the form --------------------------------------------------------------

const CAtrType *CPropVw2::nameAtr() const
{
    if (m_nKind == KindProject)
        return FindAtrTypeById(AtrProjectName, FindObjTypeById(TypeId::Project));
    const CObj *obj = formObj();
    return obj && m_nKind != KindRelation && m_nKind != KindLineSymbol
               ? FindAtrTypeByCode(QStringLiteral("NAME"), obj->type())
               : nullptr;
}

const CAtrType *CPropVw2::descAtr() const
{
    if (m_nKind == KindProject)
        return FindAtrTypeById(AtrProjectDesc, FindObjTypeById(TypeId::Project));
    const CObj *obj = formObj();
    return obj && m_nKind != KindRelation && m_nKind != KindLineSymbol
               ? obj->type()->findAtr(AtrShortDesc)
               : nullptr;
}

void CPropVw2::loadForm()
{
    // Everything is hidden first and each kind shows what it uses. formDirty and saveRole rely on
    // this: a hidden field counts as not in use.
    for (QWidget *w : std::initializer_list<QWidget *>{m_label1, m_nameEdit, m_sourceButton,
                                                       m_label2, m_descEdit, m_comboRole, m_label3,
                                                       m_destEdit, m_destButton})
        w->hide();
    const bool readOnly = !m_pDoc || m_pDoc->IsReadOnly();
    auto fill = [&](QLabel *label, CDictEdit *edit, const CAtrType *atr, bool required) {
        // An element type without this attribute keeps the whole row hidden.
        if (!atr)
            return;
        Variant value;
        if (m_nKind == KindProject)
            m_pDoc->GetAtrValue(atr, value);
        else if (CObj *obj = formObj())
            obj->GetAtrValue(atr, value);
        label->setText(atr->m_prompt);
        edit->SubclassAttrCtrl(atr, required);
        edit->setReadOnly(readOnly);
        edit->setText(VarToString(value));
        label->show();
        edit->show();
    };
    if (m_nKind == KindRelation || m_nKind == KindLineSymbol) {
        auto *rel = dynamic_cast<CDictRel *>(formObj());
        CDictObj *source = rel ? rel->m_source : nullptr;
        CDictObj *target = rel ? rel->m_target : nullptr;
        m_label1->setText(typeName(source));
        // The name field is borrowed for the source's display name. It is detached from any
        // attribute and made read-only, so this text cannot be stored as a name.
        m_nameEdit->SubclassAttrCtrl(nullptr, false);
        m_nameEdit->setReadOnly(true);
        m_nameEdit->setText(source ? source->GetDisplayName(3) : QString());
        m_label2->setText(rel && rel->relType() ? rel->relType()->m_relName : QString());
        if (const CAtrType *role = roleAtr()) {
            // A participation shows its role where other relations show their text.
            Variant value;
            // roleAtr returns an attribute only if roleHolder returns an object, so no further
            // test is needed.
            roleHolder()->GetAtrValue(role, value);
            int32_t current = 0;
            VarToLong(value, current);
            // For a combo box -1 means no choice; if it stays so, saveRole stores nothing.
            int selected = -1;
            m_comboRole->clear();
            for (const CAtrType::ComboItem &item : role->valueComboItems(current, &selected))
                m_comboRole->addItem(item.text, item.data);
            m_comboRole->setCurrentIndex(selected);
            m_comboRole->setEnabled(!readOnly);
            m_comboRole->show();
        }
        m_label3->setText(typeName(target));
        m_destEdit->setText(target ? target->GetDisplayName(3) : QString());
        m_sourceButton->setEnabled(source != nullptr);
        m_destButton->setEnabled(target != nullptr);
        for (QWidget *w : std::initializer_list<QWidget *>{m_label1, m_nameEdit, m_sourceButton,
                                                           m_label3, m_destEdit, m_destButton})
            w->show();
        // Asks whether the combo would be visible inside this view, which also gives the right
        // answer while the window itself is not shown yet.
        m_label2->setHidden(m_comboRole->isVisibleTo(this));
    } else if (m_pObj) {
        fill(m_label1, m_nameEdit, nameAtr(), true);
        fill(m_label2, m_descEdit, descAtr(), false);
    }
    m_bFormDirty = false;
    UpdateFrameTitle();
}

// Follows the relation to its type and compares the id of the type's m_sub; for a match, the role
// belongs to the relation's m_intermediate object and not to the relation.
CObj *CPropVw2::roleHolder() const
{
    auto *rel = dynamic_cast<CDictRel *>(formObj());
    const CDictRelType *type = rel ? rel->relType() : nullptr;
    if (!type || !type->m_sub || type->m_sub->m_id != ParticipationTypeId)
        return nullptr;
    return rel->m_intermediate;
}

const CAtrType *CPropVw2::roleAtr() const
{
    const CObj *holder = roleHolder();
    return holder && holder->type() ? holder->type()->findAtr(AtrRole) : nullptr;
}

// Returns whether the model changed, so false also covers "nothing to store".
bool CPropVw2::saveRole()
{
    const CAtrType *role = roleAtr();
    if (!role || m_comboRole->isHidden() || m_comboRole->currentIndex() < 0)
        return false;
    CObj *holder = roleHolder();
    Variant value;
    holder->GetAtrValue(role, value);
    const Variant before = value;
    LongToVar(m_comboRole->currentData().toInt(), value);
    // Choosing the role that is already stored ends here, without a call that could record an undo
    // step.
    if (value == before)
        return false;
    return holder->SetAtrValue(CObj::SetUndo, m_pDoc, role, value) > 0;
}

bool CPropVw2::formDirty() const
{
    // isHidden tells whether the field itself was hidden, not whether the window is on screen, so
    // typed input counts even when the window is out of view. The role is left out because it is
    // stored as soon as it is chosen.
    return m_bFormDirty || (!m_nameEdit->isHidden() && m_nameEdit->isModified())
           || (!m_descEdit->isHidden() && m_descEdit->isModified());
}

// True means that the caller may go on, even if there was nothing to store. False comes from one
// case, an empty required name.
bool CPropVw2::saveForm()
{
    if (!m_pDoc || m_pDoc->IsReadOnly() || !m_pObj)
        return true;
    const CAtrType *name = nameAtr();
    const CAtrType *desc = descAtr();
    // Tested before anything is written, so a refusal leaves the description and the role unstored
    // as well. It applies even if the name itself was not touched.
    if (name && !m_nameEdit->isReadOnly() && m_nameEdit->text().isEmpty()) {
        if (GetParentFrame())
            GetParentFrame()->ActivateFrame();
        Prompt::current().messageBox(StringTable::lookup(CDictEdit::RequiredText),
                                     MsgBox::Ok | MsgBox::IconError, 0);
        m_nameEdit->setFocus(Qt::OtherFocusReason);
        m_bFormDirty = true;
        return false;
    }
    // Storing may make the document notify its views; while this is set, UpdateIfDirty ignores
    // such calls and does not reload a half-stored form.
    m_storing = true;
    bool changed = false;
    auto store = [&](const CAtrType *atr, CDictEdit *edit) {
        // An untouched field is skipped, so leaving it without typing writes nothing.
        if (!atr || !edit->isModified() || edit->isReadOnly())
            return;
        Variant value;
        if (m_nKind == KindProject)
            m_pDoc->GetAtrValue(atr, value);
        else
            formObj()->GetAtrValue(atr, value);
        StrToVar(edit->text(), value);
        const int result = m_nKind == KindProject
                               ? m_pDoc->SetAtrValue(CObj::SetUndo, m_pDoc, atr, value)
                               : formObj()->SetAtrValue(CObj::SetUndo, m_pDoc, atr, value);
        changed = changed || result > 0;
        edit->setText(edit->text()); // stored: no longer pending
    };
    store(name, m_nameEdit);
    store(desc, m_descEdit);
    // saveRole stands on the left so that it runs even if a field has already changed; the other
    // way round, || would skip it.
    changed = saveRole() || changed;
    m_storing = false;
    m_bFormDirty = false;
    if (changed) {
        if (activePage() == m_pageAtt)
            m_pageAtt->grid()->ReloadValues();
        // The view passes itself as the sender, so its own UpdateIfDirty returns at once and just
        // the other views react.
        m_pDoc->UpdateAllViews(this, 0, formObj());
    }
    UpdateFrameTitle();
    return true;
}

// The form goes first and a refusal there leaves the page uncommitted. The active page is asked
// even if it is not marked as modified.
bool CPropVw2::CommitControls()
{
    if (formDirty() && !saveForm())
        return false;
    CDictPPg *page = activePage();
    return !page || page->UpdateData(true);
}

// The opposite of CommitControls: input not yet stored is dropped and the model's values come
// back. Returns whether there was anything to drop.
bool CPropVw2::RefreshControls()
{
    bool reloaded = false;
    if (formDirty()) {
        loadForm();
        reloaded = true;
    }
    CDictPPg *page = activePage();
    if (page && page->IsModified()) {
        page->UpdateData(false);
        reloaded = true;
    }
    return reloaded;
}

// ---- the view protocol -----------------------------------------------------

void CPropVw2::OnInitialUpdate()
{
    CProjDoc *doc = projDoc();
    // Picks up the element last noted for this document, if there is one; otherwise the window
    // starts empty. Both requests are forced.
    if (CProjDoc::shownPropsDoc() == doc)
        ShowObject(doc, CProjDoc::shownPropsObj(), true, nullptr, 0);
    else
        ShowObject(doc, nullptr, true, nullptr, 0);
}

void CPropVw2::OnUpdate(View *sender, int hint, SerialObject *hintObject)
{
    UpdateIfDirty(sender, hint, hintObject);
}

bool CPropVw2::UpdateIfDirty(View *sender, int hint, SerialObject *obj)
{
    if (sender == this || m_storing)
        return false;
    switch (hint) {
    case HintObjectRemoved: {
        if (!obj)
            return false;
        bool changed = false;
        // The relations and products pages take the element out of their lists.
        if (activePage() == m_pageRel)
            changed = m_pageRel->RemoveObject(obj) != 0;
        else if (activePage() == m_pagePrd)
            changed = m_pagePrd->RemoveObject(obj) != 0;
        // RemoveObject stands on the left so that it runs even if a page has already changed.
        return RemoveObject(projDoc(), obj) || changed;
    }
    case HintTrxBegin:
    case HintSelectObject:
        return false;
    default:
        break;
    }
    if (!m_pObj)
        return false;
    // The model changed under the window (an undo, another view): it shows
    // the model again, but keeps what the user is typing.
    if (!formDirty())
        loadForm();
    CDictPPg *page = activePage();
    if (page && !page->IsModified())
        page->UpdateData(false);
    return true;
}

// Returns the symbol itself when one is shown, whereas formObj returns the element behind it.
CObj *CPropVw2::GetSelectedObj() const
{
    return m_pObj && m_pObj->isKindOf(CObj::staticClass()) ? static_cast<CObj *>(m_pObj) : nullptr;
}

QString CPropVw2::frameTitle() const
{
    QString title = QStringLiteral("Properties - ") + (m_pDoc ? m_pDoc->GetTitle() : QString());
    // Tested before the kind, since the cases below use m_pObj or the element behind it.
    if (!m_pObj)
        return title + QStringLiteral(" - No object selected");
    switch (m_nKind) {
    case KindProject: {
        Variant name;
        const CAtrType *atr = nameAtr();
        if (atr)
            m_pDoc->GetAtrValue(atr, name);
        return title + QStringLiteral(" - project ") + VarToString(name);
    }
    case KindDiagram:
    case KindMatrix:
        return title + QStringLiteral(" - ") + static_cast<CObj *>(m_pObj)->GetDisplayName(2);
    case KindObject:
    case KindRelation:
    case KindRectSymbol:
    case KindLineSymbol:
        if (CObj *obj = formObj())
            return title + QStringLiteral(" - ") + obj->GetDisplayName(4);
        // Reached when a symbol stands for no element, so there is no display name to use.
        return title + QStringLiteral(" - LayoutObject");
    default:
        return title;
    }
}

void CPropVw2::UpdateFrameTitle()
{
    if (ChildFrame *frame = GetParentFrame())
        frame->setWindowTitle(frameTitle());
}
