#include "CTreeSVw.h"

#include "CTreeVw.h"

#include <QEvent>
#include <QTreeView>

CTreeSVw::CTreeSVw(CTreeVw *top, QWidget *parent) : QSplitter(Qt::Vertical, parent), m_top(top)
{
    setChildrenCollapsible(false);
    addWidget(top);
    top->treeView()->installEventFilter(this);
    m_active = top;
}

CTreeSVw::~CTreeSVw() = default;

CTreeSVw *CTreeSVw::of(const CTreeVw *pane)
{
    return pane ? qobject_cast<CTreeSVw *>(pane->parentWidget()) : nullptr;
}

CTreeVw *CTreeSVw::activePane() const
{
    return m_active ? m_active.data() : m_top.data();
}

void CTreeSVw::setTwoPanes(bool two)
{
    if (two == hasTwoPanes())
        return;
    if (!two) {
        m_active = m_top;
        delete m_bottom.data();
        return;
    }
    auto *bottom = new CTreeVw;
    bottom->setPaneDocument(m_top ? m_top->projDoc() : nullptr);
    addWidget(bottom);
    bottom->treeView()->installEventFilter(this);
    m_bottom = bottom;
    bottom->FillTree();
}

void CTreeSVw::RebuildPanes()
{
    for (CTreeVw *pane : {m_top.data(), m_bottom.data()}) {
        if (pane)
            pane->FillTree();
    }
}

bool CTreeSVw::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (CTreeVw *pane : {m_top.data(), m_bottom.data()}) {
            if (pane && pane->treeView() == watched)
                m_active = pane;
        }
    }
    return QSplitter::eventFilter(watched, event);
}
