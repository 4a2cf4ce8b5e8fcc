#pragma once

#include <QPointer>
#include <QSplitter>

class CObj;
class CProjDoc;
class CTreeVw;

// The splitter of the tree frame: the top pane is the frame's view of the
// document; a second pane below shows the same project on its own. What the
// document tells the tree reaches both panes; selection queries and the
// commands go to the pane the user worked in last.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<CTreeVw> m_top;    // owned: child
    QPointer<CTreeVw> m_bottom; // owned: child
    QPointer<CTreeVw> m_active; // the pane last given the focus
};
