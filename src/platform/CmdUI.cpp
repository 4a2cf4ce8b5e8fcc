/*
 * Stores a handler's answers with a changed flag for each, so that apply leaves alone whatever the
 * handler did not set.
 */
#include "CmdUI.h"

#include "CommandState.h"

#include <QAction>

CmdUI::CmdUI(int id, QAction *action, bool probing) : m_id(id), m_action(action), m_probing(probing)
{}

void CmdUI::enable(bool on)
{
    m_enableChanged = true;
    m_enabled = on;
    CommandState::setEnabled(on);
}

void CmdUI::setChecked(bool on)
{
    m_checkChanged = true;
    m_checked = on;
}

void CmdUI::setText(const QString &text)
{
    m_textChanged = true;
    m_text = text;
}

bool CmdUI::takeContinueRouting()
{
    // Reading also resets, so one handler's decline cannot count for the next.
    const bool declined = m_continueRouting;
    m_continueRouting = false;
    return declined;
}

void CmdUI::apply() const
{
    if (!m_action)
        return;
    if (m_enableChanged)
        m_action->setEnabled(m_enabled);
    if (m_checkChanged) {
        // QAction ignores setChecked while it is not checkable.
        m_action->setCheckable(true);
        m_action->setChecked(m_checked);
    }
    if (m_textChanged)
        m_action->setText(m_text);
}
