#pragma once

#include <QCheckBox>

#include <functional>

class CAtrType;

// A check box of a property page bound to an attribute: it shows the
// attribute's prompt in the status bar while it has the focus, moves on with
// Tab and Shift+Tab (and Enter when asked to), and refuses every key but Tab
// and every click while read-only. A click either runs the page's click
// callback, which stores the new state, or marks the page changed.
class CDictButton : public QCheckBox
{
    Q_OBJECT

public:
    explicit CDictButton(const QString &text, QWidget *parent = nullptr);

    void SubclassAttrCtrl(const CAtrType *atr, bool required);
    const CAtrType *attribute() const { return m_atr; }

    // Returns the previous flag.
    bool SetReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Enter moves on as Tab does.
    void setEnterMoves(bool moves) { m_enterMoves = moves; }
    // Runs on a click in place of marking the page changed.
    void setOnClick(std::function<void()> callback) { m_onClick = std::move(callback); }

    // A check is always valid: accepts and counts as checked from now on.
    bool ValidateValue(bool commit);
    bool isValidated() const { return m_validated; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override;

private:
    void onClicked();

    const CAtrType *m_atr = nullptr;
    std::function<void()> m_onClick;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_enterMoves = false;
    bool m_validated = true;
    bool m_refused = false; // the last click was refused before it toggled
};
