#pragma once

#include "CScrEdit.h"

#include <QPointer>
#include <QPushButton>

class SerialObject;

// The floating editor of a value picked in a dialog: a "..." button over
// the value cell. A click (or Enter) opens the attribute's picker: the
// folder browser for a site folder, the layout-template list for a layout
// template, the colour dialog for colours. A changed pick is checked and
// stored at once; Tab and Shift+Tab end the editor and move on.
class CScrButton : public QPushButton
{
    Q_OBJECT

public:
    using Subject = CScrEdit::Subject;
    using Callbacks = CScrEdit::Callbacks;

    // `element`: what the owner shows (a type in the type-properties
    // dialog, where the subject has no object).
    CScrButton(QWidget *owner, Subject subject, Callbacks callbacks, SerialObject *element,
               QWidget *parent = nullptr);

    // Shows itself and takes the focus.
    void start();
    // Ends the editor; a button holds no typed value, so nothing is stored.
    void EndEdit(int direction, bool destroy);
    bool hasEnded() const { return m_ended; }
    int row() const { return m_subject.row; }

    // Opens the picker; true when a changed value was stored.
    bool pick();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The value the user picked; false when the picker was cancelled or
    // the attribute has none.
    bool pickedValue(Variant &value);

    QPointer<QWidget> m_owner;
    Subject m_subject;
    Callbacks m_callbacks;
    SerialObject *m_element; // not owned
    bool m_ended = false;
};
