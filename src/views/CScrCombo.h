#pragma once

#include "CScrEdit.h"

#include <QComboBox>
#include <QPointer>

// The floating editor of a value chosen from the attribute's list: the same
// end protocol as CScrEdit (Enter, Escape, Tab, Shift+Tab, the cancel
// command), with the chosen entry read by the attribute's list kind (numbers
// store the entry's text, value texts and descriptions its number).
class CScrCombo : public QComboBox
{
    Q_OBJECT

public:
    using Subject = CScrEdit::Subject;
    using Callbacks = CScrEdit::Callbacks;

    CScrCombo(QWidget *owner, Subject subject, Callbacks callbacks, QWidget *parent = nullptr);

    // Fills the list by the attribute's list kind and selects the entry whose
    // text is the cell's text; shows itself and takes the focus.
    void start(const QString &text);

    void EndEdit(bool commit, int direction, bool destroy);
    bool hasEnded() const { return m_ended; }
    bool handleCommand(int id);
    int row() const { return m_subject.row; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The value of the chosen entry; false when the text names no entry.
    bool chosenValue(Variant &value) const;

    QPointer<QWidget> m_owner;
    Subject m_subject;
    Callbacks m_callbacks;
    bool m_ended = false;
};
