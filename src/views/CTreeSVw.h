#pragma once

#include <QPointer>
#include <QSplitter>

class CObj;
class CProjDoc;
class CTreeVw;
class QScrollBar;

// The splitter of the tree frame: the top pane is the frame's view of the
// document; a second pane below shows the same project on its own. What the
// document tells the tree reaches both panes; selection queries and the
// commands go to the pane the user worked in last.
//
// Each pane scrolls by the splitter's vertical scroll bar beside it, in whole
// items (the pane's own bar stays hidden): its range is the number of shown
// items, its page the visible count plus one, its position the first visible
// item.
class CTreeSVw : public QSplitter
{
    Q_OBJECT

public:
    // Takes the top pane (the frame's view) as its first child.
    explicit CTreeSVw(CTreeVw *top, QWidget *parent = nullptr);
    ~CTreeSVw() override;

    CTreeVw *topPane() const { return m_top; }
    // Null while the splitter shows one pane.
    CTreeVw *bottomPane() const { return m_bottom; }
    CTreeVw *activePane() const;
    // Shows or hides the second pane (filled at once when it comes).
    void setTwoPanes(bool two);
    bool hasTwoPanes() const { return m_bottom != nullptr; }

    // Both panes build their trees anew.
    void RebuildPanes();
    // The splitter holding a pane, or null.
    static CTreeSVw *of(const CTreeVw *pane);
    // The splitter's vertical scroll bar of a pane (null for a pane it does not hold).
    QScrollBar *scrollBarOf(const CTreeVw *pane) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Puts the pane with its scroll bar into a new row of the splitter.
    void addPane(CTreeVw *pane);

    QPointer<CTreeVw> m_top;    // owned: child
    QPointer<CTreeVw> m_bottom; // owned: child
    QPointer<CTreeVw> m_active; // the pane last given the focus
};
