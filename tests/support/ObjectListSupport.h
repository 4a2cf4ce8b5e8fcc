#pragma once

// The project's object list as the user opens it: "Find" with a search text
// in the criteria dialog, the list view made or refreshed.

#include "ComposedApp.h"
#include "ScriptedPrompt.h"

#include <CDlgGroupAction.h>
#include <CDlgSelCriteria.h>
#include <CListVw.h>

#include <CommandId.h>
#include <DlgItem.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

// What the criteria dialog is given before OK.
struct ListCriteria
{
    QString text;
    bool matchCase = false;
    bool negative = false;
    // Advanced mode: only the row of this type's plural name checked (none:
    // easy mode).
    QString onlyType;
    QString numFrom;
};

inline ScriptedPrompt::DialogAnswer AnswerListCriteria(const ListCriteria &c)
{
    return [c](QDialog &dialog) {
        auto *criteria = qobject_cast<CDlgSelCriteria *>(&dialog);
        if (!criteria)
            return int(QDialog::Rejected);
        qobject_cast<QLineEdit *>(GetDlgItem(&dialog, CDlgSelCriteria::IdSearch))->setText(c.text);
        qobject_cast<QCheckBox *>(GetDlgItem(&dialog, CDlgSelCriteria::IdMatchCase))
            ->setChecked(c.matchCase);
        qobject_cast<QCheckBox *>(GetDlgItem(&dialog, CDlgSelCriteria::IdNegative))
            ->setChecked(c.negative);
        if (!c.onlyType.isEmpty()) {
            if (!criteria->criteria().m_advanced)
                qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, CDlgSelCriteria::IdAdvanced))
                    ->click();
            qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, CDlgSelCriteria::IdDeselectAll))
                ->click();
            auto *types =
                qobject_cast<QListWidget *>(GetDlgItem(&dialog, CDlgSelCriteria::IdTypes));
            for (int row = 0; row < types->count(); ++row) {
                if (types->item(row)->text() == c.onlyType)
                    types->item(row)->setCheckState(Qt::Checked);
            }
            qobject_cast<QLineEdit *>(GetDlgItem(&dialog, CDlgSelCriteria::IdCreatedFrom + 4))
                ->setText(c.numFrom);
        }
        return int(QDialog::Accepted);
    };
}

// The list view of the objects the criteria accept; null when the command
// did not run.
inline CListVw *ListObjects(ComposedApp &app, CProjDoc *doc, const ListCriteria &criteria)
{
    app.tree(doc);
    app.prompt().dialogAnswers = {AnswerListCriteria(criteria)};
    if (!app.command(CommandId::EditFind))
        return nullptr;
    return CListVw::listViewOf(doc);
}

// The list view of the objects whose names match the search (a "*" pattern);
// null when the command did not run.
inline CListVw *ListObjects(ComposedApp &app, CProjDoc *doc, const QString &search)
{
    ListCriteria criteria;
    criteria.text = search;
    return ListObjects(app, doc, criteria);
}

// The objects of the list's rows, in row order.
inline std::vector<CObj *> ListRows(const CListVw *list)
{
    std::vector<CObj *> rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
        rows.push_back(list->GetItemData(row));
    return rows;
}

// The group action's dialog answered with "Objects in ListView" and
// "Set 'Selected'".
inline ScriptedPrompt::DialogAnswer AnswerSetSelectedInList()
{
    return [](QDialog &dialog) {
        auto *group = qobject_cast<CDlgGroupAction *>(&dialog);
        if (!group)
            return int(QDialog::Rejected);
        group->setScope(CDlgGroupAction::ScopeList);
        group->setSetAction(true);
        return int(QDialog::Accepted);
    };
}
