/*
 * Puts one or two tree panes in a vertical splitter, each in a row widget beside its own visible
 * scroll bar. The tree's hidden bar stays the source of range and position: its changes are copied
 * to the visible bar, and moves of the visible bar are written back to it. An event filter on each
 * tree records which pane last got the focus. The pane pointers clear themselves when a pane is
 * destroyed.
 */
#include "CTreeSVw.h"

#include "CTreeVw.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTreeView>

namespace {

// The splitter's bar takes the pane's hidden bar's place: the same range and
// position, with the visible count plus one as its page.
void followPane(QScrollBar *shared, const QScrollBar *own)
{
    // Setting a smaller range can clamp the value; unblocked, that half-updated position would be
    // sent back to the pane and scroll it.
    const QSignalBlocker block(shared);
    shared->setRange(0, own->maximum());
    shared->setPageStep(own->pageStep() + 1);
    shared->setSingleStep(1);
    shared->setValue(own->value());
    shared->setEnabled(own->maximum() > 0);
}

} // namespace

CTreeSVw::CTreeSVw(CTreeVw *top, QWidget *parent) : QSplitter(Qt::Vertical, parent), m_top(top)
{
    setChildrenCollapsible(false);
    addPane(top);
    m_active = top;
}

CTreeSVw::~CTreeSVw() = default;

void CTreeSVw::addPane(CTreeVw *pane)
{
    // Made without a parent: addWidget hands the row to the splitter, and the layout makes the
    // pane a child of the row.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QScrollBar(Qt::Vertical, row);
    bar->setObjectName(QStringLiteral("sharedVerticalBar"));
    layout->addWidget(pane, 1);
    layout->addWidget(bar);
    addWidget(row);

    QTreeView *tree = pane->treeView();
    tree->installEventFilter(this);
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar *own = tree->verticalScrollBar();
    // Size changes, scrolling and opened or closed items all reach the
    // pane's own bar first.
    connect(own, &QScrollBar::rangeChanged, bar, [bar, own] { followPane(bar, own); });
    connect(own, &QScrollBar::valueChanged, bar, [bar, own] { followPane(bar, own); });
    connect(bar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    followPane(bar, own);
}

CTreeSVw *CTreeSVw::of(const CTreeVw *pane)
{
    // A held pane sits two levels down, splitter then row, so the grandparent is tested.
    const QWidget *row = pane ? pane->parentWidget() : nullptr;
    return row ? qobject_cast<CTreeSVw *>(row->parentWidget()) : nullptr;
}

QScrollBar *CTreeSVw::scrollBarOf(const CTreeVw *pane) const
{
    if (of(pane) != this)
        return nullptr;
    return pane->parentWidget()->findChild<QScrollBar *>(QStringLiteral("sharedVerticalBar"),
                                                         Qt::FindDirectChildrenOnly);
}

CTreeVw *CTreeSVw::activePane() const
{
    return m_active ? m_active.data() : m_top.data();
}

void CTreeSVw::setTwoPanes(bool two)
{
    // Past this check, a false argument means the bottom pane exists, so it can be dereferenced
    // below.
    if (two == hasTwoPanes())
        return;
    if (!two) {
        m_active = m_top;
        // Deleting the row takes the pane and its bar along, and m_bottom becomes null by itself.
        delete m_bottom->parentWidget();
        return;
    }
    auto *bottom = new CTreeVw;
    bottom->setPaneDocument(m_top ? m_top->projDoc() : nullptr);
    addPane(bottom);
    m_bottom = bottom;
    // Filled last, once the document is set and the bar connected.
    bottom->FillTree();
}

void CTreeSVw::RebuildPanes()
{
    for (CTreeVw *pane : {m_top.data(), m_bottom.data()}) {
        if (pane)
            pane->FillTree();
    }
}

// Losing the focus changes nothing, so the last pane stays active while focus is elsewhere.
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
