#include "CDiagFrm.h"

#include "CDiagObj.h"
#include "CDiagVw.h"
#include "CRulerBar.h"
#include "CZoomBar.h"

#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "CmdUI.h"
#include "MdiMainWindow.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

CDiagFrm::CDiagFrm(QWidget *parent) : ChildFrame(parent), m_updateTimer(new QTimer(this))
{
    resize(640, 480);
    // The buttons' states and the rulers follow the view while shown.
    m_updateTimer->setInterval(400);
    connect(m_updateTimer, &QTimer::timeout, this, &CDiagFrm::updateToolBars);
    onCommand(CmdRulerTop, [this] { toggleRuler(AtrRulerTop); });
    onCommand(CmdRulerLeft, [this] { toggleRuler(AtrRulerLeft); });
    onUpdate(CmdRulerTop, [this](CmdUI &ui) {
        ui.enable(diagView() != nullptr);
        ui.setChecked(m_topRuler && !m_topRuler->isHidden());
    });
    onUpdate(CmdRulerLeft, [this](CmdUI &ui) {
        ui.enable(diagView() != nullptr);
        ui.setChecked(m_leftRuler && !m_leftRuler->isHidden());
    });
}

CDiagFrm::~CDiagFrm() = default;

bool CDiagFrm::OnCreateClient(View *view)
{
    if (!view)
        return false;
    auto *client = new QWidget;
    m_layout = new QVBoxLayout(client);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_bars = new QHBoxLayout;
    m_bars->setSpacing(0);
    m_layout->addLayout(m_bars);
    m_topRuler = new CRulerBar(true, client);
    m_leftRuler = new CRulerBar(false, client);
    m_topRuler->hide();
    m_leftRuler->hide();
    m_layout->addWidget(m_topRuler);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_leftRuler);
    row->addWidget(view, 1);
    m_layout->addLayout(row, 1);
    setWidget(client);
    setView(view);
    if (auto *diagView = qobject_cast<CDiagVw *>(view)) {
        m_topRuler->setView(diagView);
        m_leftRuler->setView(diagView);
    }
    return true;
}

CDiagVw *CDiagFrm::diagView() const
{
    return qobject_cast<CDiagVw *>(GetActiveView());
}

QToolBar *CDiagFrm::toolBar() const
{
    return m_zoomBar;
}

void CDiagFrm::OnUpdateFrameTitle()
{
    if (CDiagVw *view = diagView())
        setWindowTitle(view->frameTitle());
    else
        ChildFrame::OnUpdateFrameTitle();
}

void CDiagFrm::showEvent(QShowEvent *event)
{
    ChildFrame::showEvent(event);
    if (!m_zoomBar)
        createToolBars();
    m_updateTimer->start();
}

void CDiagFrm::hideEvent(QHideEvent *event)
{
    m_updateTimer->stop();
    ChildFrame::hideEvent(event);
}

void CDiagFrm::createToolBars()
{
    QMdiArea *area = mdiArea();
    auto *main = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    CDiagVw *view = diagView();
    if (!main || !m_bars || !view)
        return;
    QWidget *client = m_layout->parentWidget();
    m_zoomBar = new CZoomBar(view, main->menuBuilder(), ToolBarId,
                             QStringLiteral("Available diagram functions"), client);
    m_zoomBar->setIconSize(QSize(16, 16));
    view->setZoomBar(m_zoomBar);
    m_bars->addWidget(m_zoomBar);
    m_styleBar = main->menuBuilder().buildToolBar(RelationStyleBarId,
                                                  QStringLiteral("Relation style"), client);
    if (m_styleBar) {
        m_styleBar->setIconSize(QSize(16, 16));
        m_bars->addWidget(m_styleBar);
    }
    m_bars->addStretch();
    ShowRulers(view);
    updateToolBars();
}

void CDiagFrm::updateToolBars()
{
    QMdiArea *area = mdiArea();
    auto *main = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    if (main && area->activeSubWindow() == this) {
        if (m_zoomBar)
            main->commandRouter().updateActions(m_zoomBar->actions());
        if (m_styleBar)
            main->commandRouter().updateActions(m_styleBar->actions());
    }
    if (m_topRuler)
        m_topRuler->CheckUpdate();
    if (m_leftRuler)
        m_leftRuler->CheckUpdate();
}

bool CDiagFrm::rulerFlag(int atrId) const
{
    const CDiagVw *view = diagView();
    const CDiagObj *diag = view ? view->diagram() : nullptr;
    if (!diag)
        return false;
    return (atrId == AtrRulerTop ? diag->m_setting34 : diag->m_setting50) != 0;
}

void CDiagFrm::ShowRulers(CDiagVw *view)
{
    if (!m_topRuler || !m_leftRuler || m_inPreview || view != diagView())
        return;
    m_topRuler->setVisible(rulerFlag(AtrRulerTop));
    m_leftRuler->setVisible(rulerFlag(AtrRulerLeft));
    placeRulers();
}

void CDiagFrm::placeRulers()
{
    m_topRuler->setLeadingMargin(m_leftRuler->isHidden() ? 0 : CRulerBar::Thickness);
}

void CDiagFrm::toggleRuler(int atrId)
{
    CDiagVw *view = diagView();
    CDiagObj *diag = view ? view->diagram() : nullptr;
    if (!diag)
        return;
    const Variant value = Variant::fromLong(rulerFlag(atrId) ? 0 : 1);
    CProjDoc *doc = view->projDoc();
    if (doc && !doc->IsReadOnly()) {
        UndoTransaction trx(doc);
        if (!trx.refused())
            diag->SetAtrValue(CObj::SetUndo, doc, ObjAtr(diag, atrId), value);
    } else {
        // A read-only project shows its rulers in the window only.
        diag->SetAtrValue(CObj::SetNoUndo, nullptr, ObjAtr(diag, atrId), value);
    }
    ShowRulers(view);
}

void CDiagFrm::OnSetPreviewMode(bool preview)
{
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
