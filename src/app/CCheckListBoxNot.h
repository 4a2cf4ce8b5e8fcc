#pragma once

#include <QListWidget>

// A list of check boxes that tells its owner of every change the user makes:
// a click anywhere on an item toggles it, as does the space bar, and each such
// change sets the changed flag and emits checkClicked. A read-only list
// ignores clicks and keys entirely.
class CCheckListBoxNot : public QListWidget
{
    Q_OBJECT

public:
    explicit CCheckListBoxNot(QWidget *parent = nullptr);

    QListWidgetItem *addCheckItem(const QString &text, bool checked = false);
    bool GetCheck(int row) const;
    void SetCheck(int row, bool checked);

    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    bool isReadOnly() const { return m_readOnly; }

    // Sets the flag and disables every item present; items added later stay
    // enabled.
    void SetReadOnly(bool readOnly);
    // Sets the changed flag and tells the owner (checkClicked).
    void NotifyCheckChange(bool changed);

Q_SIGNALS:
    // The owner's notice of a check changed by the user.
    void checkClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggle(QListWidgetItem *item);

    bool m_changed = false;
    bool m_readOnly = false;
};
