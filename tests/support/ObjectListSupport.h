#pragma once

// The project's object list as the user opens it: "Find" with a search text
// in the criteria dialog, the list view made or refreshed.

#include "ComposedApp.h"
#include "ScriptedPrompt.h"

#include <CDlgSelCriteria.h>
#include <CListVw.h>

#include <CommandId.h>
#include <DlgItem.h>

#include <QLineEdit>

// The list view of the objects whose names match the search (a "*" pattern);
// null when the command did not run.
inline CListVw *ListObjects(ComposedApp &app, CProjDoc *doc, const QString &search)
{
    app.tree(doc);
    app.prompt().dialogAnswers = {[search](QDialog &dialog) {
        if (!qobject_cast<CDlgSelCriteria *>(&dialog))
            return int(QDialog::Rejected);
        qobject_cast<QLineEdit *>(GetDlgItem(&dialog, CDlgSelCriteria::IdSearch))->setText(search);
        return int(QDialog::Accepted);
    }};
    if (!app.command(CommandId::EditFind))
        return nullptr;
    return CListVw::listViewOf(doc);
}

// The objects of the list's rows, in row order.
inline std::vector<CObj *> ListRows(const CListVw *list)
{
    std::vector<CObj *> rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
        rows.push_back(list->GetItemData(row));
    return rows;
}
