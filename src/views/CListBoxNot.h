#pragma once

#include <QListWidget>
#include <QRect>

#include <functional>

class QLabel;

// A list box that shows the whole text of an entry that is wider than the
// list in a tip laid exactly over the entry, and tells its parent of mouse
// moves and scrolling. The tip lets clicks through to the list.
class CListBoxNot : public QListWidget
{
    Q_OBJECT

public:
    explicit CListBoxNot(QWidget *parent = nullptr);
    ~CListBoxNot() override;

    // Makes the tip (an earlier one goes).
    void InitTooltip();
    // Hides the tip and forgets the entry under it.
    void ResetTip();

    bool tipShown() const { return m_bTipShown; }
    // The tip's window (null before InitTooltip) and its text.
    QLabel *tip() const { return m_tip; }
    // Called on every mouse move over the list, before the tip is decided.
    void setMoveCallback(std::function<void(CListBoxNot *)> callback)
    {
        m_moveCallback = std::move(callback);
    }

Q_SIGNALS:
    // The list scrolled vertically to the first visible row `value`.
    void scrolled(int value);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void evaluateTip(const QPoint &pos);

    QLabel *m_tip = nullptr; // owned: a top-level tip window, deleted with the list
    bool m_bTipShown = false;
    QRect m_entryRect; // viewport coordinates; moves inside it change nothing
    std::function<void(CListBoxNot *)> m_moveCallback;
};
