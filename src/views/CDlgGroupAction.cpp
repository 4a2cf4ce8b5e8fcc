/*
 * Builds a dialog of two independent radio groups and translates between the checked buttons and
 * plain values. The buttons themselves hold the state: the setters check one and the getters look
 * for the checked one. The constructor ends by choosing the list's rows and Set, so both groups
 * have an answer from the start.
 */
#include "CDlgGroupAction.h"

#include <DlgItem.h>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgGroupAction::CDlgGroupAction(bool hasSelection, QWidget *parent) : CDlgGen(TemplateId, parent)
{
    setWindowTitle(QStringLiteral("Group actions"));
    auto *layout = new QVBoxLayout(this);
    auto *scopes = new QGroupBox(this);
    auto *scopeLayout = new QVBoxLayout(scopes);
    const QString scopeTexts[] = {QStringLiteral("All objects in project"),
                                  QStringLiteral("Objects in ListView"),
                                  QStringLiteral("Selected objects")};
    auto *scopeGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_scope[i] = new QRadioButton(scopeTexts[i], scopes);
        // Ids run on from the first one: the scopes get 1041 to 1043, the actions 1415 and 1416.
        SetDlgItemId(m_scope[i], IdFirstScope + i);
        scopeGroup->addButton(m_scope[i]);
        scopeLayout->addWidget(m_scope[i]);
    }
    layout->addWidget(scopes);
    auto *actions = new QGroupBox(this);
    auto *actionLayout = new QVBoxLayout(actions);
    const QString actionTexts[] = {QStringLiteral("Set 'Selected'"),
                                   QStringLiteral("Reset 'Selected'")};
    auto *actionGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        m_action[i] = new QRadioButton(actionTexts[i], actions);
        SetDlgItemId(m_action[i], IdFirstAction + i);
        actionGroup->addButton(m_action[i]);
        actionLayout->addWidget(m_action[i]);
    }
    layout->addWidget(actions);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // A disabled button also makes a later setScope(ScopeSelected) do nothing.
    m_scope[ScopeSelected]->setEnabled(hasSelection);
    setScope(ScopeList);
    setSetAction(true);
}

int CDlgGroupAction::scope() const
{
    for (int i = 0; i < 3; ++i) {
        if (m_scope[i]->isChecked())
            return i;
    }
    return ScopeList;
}

// An index outside 0 to 2, or a disabled button, leaves the earlier choice standing.
void CDlgGroupAction::setScope(int scope)
{
    if (scope >= 0 && scope < 3 && m_scope[scope]->isEnabled())
        m_scope[scope]->setChecked(true);
}

bool CDlgGroupAction::setAction() const
{
    return !m_action[1]->isChecked();
}

void CDlgGroupAction::setSetAction(bool set)
{
    // Checking one button unchecks the other through their button group.
    m_action[set ? 0 : 1]->setChecked(true);
}
