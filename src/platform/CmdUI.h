#pragma once

#include <QString>

class QAction;

// What an update handler is asked about one command: it enables, checks or
// renames the command's user-interface item. The answers are kept here and
// applied to the item (when there is one) after routing; enable() also leaves
// its verdict in the process-wide enabled flag (CommandState).
class CmdUI
{
public:
    // action may be null: a probe asks only for the verdict.
    explicit CmdUI(int id, QAction *action = nullptr, bool probing = false);

    int id() const { return m_id; }
    QAction *action() const { return m_action; }
    bool isProbing() const { return m_probing; }

    void enable(bool on = true);
    void setChecked(bool on = true);
    void setText(const QString &text);
    // The handler declines: routing goes on to the next command target.
    void continueRouting() { m_continueRouting = true; }

    bool enableChanged() const { return m_enableChanged; }
    bool isEnabled() const { return m_enabled; }
    bool checkChanged() const { return m_checkChanged; }
    bool isChecked() const { return m_checked; }
    bool textChanged() const { return m_textChanged; }
    const QString &text() const { return m_text; }

    // Used by the routing: clears the decline before the next handler.
    bool takeContinueRouting();
    // Puts the answers on the action, if any.
    void apply() const;

private:
    int m_id;
    QAction *m_action;
    bool m_probing;
    bool m_enableChanged = false;
    bool m_enabled = false;
    bool m_checkChanged = false;
    bool m_checked = false;
    bool m_textChanged = false;
    bool m_continueRouting = false;
    QString m_text;
};
