/*
 * Wraps a diagram view with two rulers and a second tool bar and ties three toggle commands to
 * flags kept in the diagram. A command goes through toggleFlag, which flips the flag with
 * SetAtrValue; ShowRulers then brings the ruler widgets into line with the flags and the view is
 * repainted. placeView creates the rulers hidden, and addFurtherBars shows them for the first
 * time. During print preview the rulers stay hidden and ShowRulers does nothing.
 */
#include "CDiagFrm.h"

#include "CDiagObj.h"
#include "CDiagVw.h"
#include "CRulerBar.h"

#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "CmdUI.h"
#include "MdiMainWindow.h"

#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

CDiagFrm::CDiagFrm(QWidget *parent)
    : CDictFrm(ToolBarId, QStringLiteral("Available diagram functions"), parent)
{
    onCommand(CmdRulerTop, [this] { toggleFlag(AtrRulerTop); });
    onCommand(CmdRulerLeft, [this] { toggleFlag(AtrRulerLeft); });
    onCommand(CmdGridlines, [this] { toggleFlag(AtrShowGrid); });
    // The check mark follows the widget, not the flag. isHidden reports just the ruler's own
    // state, while isVisible would also be false when a parent is not on screen.
    onUpdate(CmdRulerTop, [this](CmdUI &ui) {
        ui.enable(diagView() != nullptr);
        ui.setChecked(m_topRuler && !m_topRuler->isHidden());
    });
    onUpdate(CmdRulerLeft, [this](CmdUI &ui) {
        ui.enable(diagView() != nullptr);
        ui.setChecked(m_leftRuler && !m_leftRuler->isHidden());
    });
    onUpdate(CmdGridlines, [this](CmdUI &ui) {
        ui.enable(diagView() != nullptr);
        ui.setChecked(diagramFlag(AtrShowGrid));
    });
}

CDiagFrm::~CDiagFrm() = default;

// The top ruler spans the full width above a row that holds the left ruler and the view; the
// stretch factors give the view all spare space. Another kind of view leaves the rulers without a
// view to measure.
void CDiagFrm::placeView(QVBoxLayout *layout, View *view)
{
    QWidget *widget = layout->parentWidget();
    m_topRuler = new CRulerBar(true, widget);
    m_leftRuler = new CRulerBar(false, widget);
    m_topRuler->hide();
    m_leftRuler->hide();
    layout->addWidget(m_topRuler);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_leftRuler);
    row->addWidget(view, 1);
    layout->addLayout(row, 1);
    if (auto *diagView = qobject_cast<CDiagVw *>(view)) {
        m_topRuler->setView(diagView);
        m_leftRuler->setView(diagView);
    }
}

CDiagVw *CDiagFrm::diagView() const
{
    return qobject_cast<CDiagVw *>(GetActiveView());
}

void CDiagFrm::OnUpdateFrameTitle()
{
    if (CDiagVw *view = diagView())
        setWindowTitle(view->frameTitle());
    else
        ChildFrame::OnUpdateFrameTitle();
}

void CDiagFrm::addFurtherBars(MdiMainWindow &main)
{
    m_styleBar = main.menuBuilder().buildToolBar(RelationStyleBarId,
                                                 QStringLiteral("Relation style"), client());
    addBar(m_styleBar);
    // With no diagram view, both sides of the comparison in ShowRulers are null and diagramFlag
    // answers false, so the rulers stay hidden.
    ShowRulers(diagView());
}

void CDiagFrm::refreshIdle()
{
    if (m_topRuler)
        m_topRuler->CheckUpdate();
    if (m_leftRuler)
        m_leftRuler->CheckUpdate();
}

// Ids other than the two rulers read the grid flag. Without a view or diagram the answer is false.
bool CDiagFrm::diagramFlag(int atrId) const
{
    const CDiagVw *view = diagView();
    const CDiagObj *diag = view ? view->diagram() : nullptr;
    if (!diag)
        return false;
    switch (atrId) {
    case AtrRulerTop:
        return diag->m_rulerTop != 0;
    case AtrRulerLeft:
        return diag->m_rulerLeft != 0;
    default:
        return diag->m_showGrid != 0;
    }
}

void CDiagFrm::ShowRulers(CDiagVw *view)
{
    // Calls for a view that is not the active one are ignored, as the flags are read from the
    // active view's diagram.
    if (!m_topRuler || !m_leftRuler || m_inPreview || view != diagView())
        return;
    m_topRuler->setVisible(diagramFlag(AtrRulerTop));
    m_leftRuler->setVisible(diagramFlag(AtrRulerLeft));
    placeRulers();
}

// The top ruler lies over the left one too, so its scale starts one ruler thickness in while the
// left ruler shows. Run it after both visibilities are set.
void CDiagFrm::placeRulers()
{
    m_topRuler->setLeadingMargin(m_leftRuler->isHidden() ? 0 : CRulerBar::Thickness);
}

void CDiagFrm::toggleFlag(int atrId)
{
    CDiagVw *view = diagView();
    CDiagObj *diag = view ? view->diagram() : nullptr;
    if (!diag)
        return;
    const Variant value = Variant::fromLong(diagramFlag(atrId) ? 0 : 1);
    CProjDoc *doc = view->projDoc();
    if (doc && !doc->IsReadOnly()) {
        // The transaction ends with this block, before the refresh below. If it is refused the
        // flag stays as it was and the refresh shows the old state.
        UndoTransaction trx(doc);
        if (!trx.refused())
            diag->SetAtrValue(CObj::SetUndo, doc, ObjAtr(diag, atrId), value);
    } else {
        // A read-only project shows its rulers in the window only.
        diag->SetAtrValue(CObj::SetNoUndo, nullptr, ObjAtr(diag, atrId), value);
    }
    ShowRulers(view);
    view->viewport()->update();
}

void CDiagFrm::OnSetPreviewMode(bool preview)
{
    // Repeated calls are ignored: entering preview twice would save the already hidden rulers as
    // the state to restore.
    if (!m_topRuler || preview == m_inPreview)
        return;
    if (preview) {
        m_topBeforePreview = !m_topRuler->isHidden();
        m_leftBeforePreview = !m_leftRuler->isHidden();
        m_topRuler->hide();
        m_leftRuler->hide();
        m_inPreview = true;
        return;
    }
    m_inPreview = false;
    m_topRuler->setVisible(m_topBeforePreview);
    m_leftRuler->setVisible(m_leftBeforePreview);
    placeRulers();
}
