/*
 * Passes the document's editing requests on to the delete dialog, the object list and the
 * clipboard. The class has no state of its own, so one shared instance serves all documents.
 */
#include "ProgramEditService.h"

#include "CZunApp.h"

#include <CDlgDelete.h>
#include <ProgramClipboard.h>

#include <CListVw.h>

#include <QApplication>

int ProgramEditService::runDeleteDialog(CProjDoc *doc, DeleteRequest &request)
{
    CDlgDelete dialog(doc, request, QApplication::activeWindow());
    return dialog.run();
}

bool ProgramEditService::listFind(CProjDoc *doc)
{
    return CListVw::OnListFind(doc);
}

bool ProgramEditService::hasListView(const CProjDoc *doc)
{
    return CListVw::listViewOf(doc) != nullptr;
}

// Keeps the order of the list's rows. The result is empty both without a list view and with an
// empty list; hasListView tells the two apart.
std::vector<CObj *> ProgramEditService::listViewRows(const CProjDoc *doc)
{
    std::vector<CObj *> rows;
    if (const CListVw *list = CListVw::listViewOf(doc)) {
        rows.reserve(size_t(list->GetItemCount()));
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(list->GetItemData(row));
    }
    return rows;
}

void ProgramEditService::forgetDocument(CProjDoc *doc)
{
    ProgramClipboard::forget(doc);
    CListVw::ForgetDocument(doc);
    // The editor's loader belongs to the application, so without one there is nothing more to
    // drop.
    if (CZunApp *app = CZunApp::instance())
        app->htmlEditor().forgetDocument(doc);
}

// Created at the first call and the same object ever after; ProgramServices compares its address
// to see whether it is still installed.
ProgramEditService &ProgramEditService::instance()
{
    static ProgramEditService service;
    return service;
}
