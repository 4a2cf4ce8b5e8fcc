/*
 * Ties one command's enabled state to the editor's selection and passes the bound object on to the
 * project's views. Each selectionChanged signal refreshes the flag that the update handler reads,
 * and running the command works it out afresh before it looks up the object.
 */
#include "HtmlEditSync.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlOwnElement.h"

#include <CDictObj.h>
#include <CProjDoc.h>
#include <ViewHint.h>

#include <CmdUI.h>

HtmlEditSync::HtmlEditSync(CHtmlEditViewZun2 &view) : QObject(&view), m_view(view)
{
    view.onCommand(CmdSyncSelection, [this] { OnSyncSelection(); });
    view.onUpdate(CmdSyncSelection,
                  [this](CmdUI &ui) { ui.enable(!m_view.loadFailed() && m_bSyncSelection); });
    connect(&view, &CHtmlEditViewZun2::selectionChanged, this,
            &HtmlEditSync::UpdateSyncSelectionFlag);
}

void HtmlEditSync::UpdateSyncSelectionFlag()
{
    m_bSyncSelection = !HtmlOwnElement::around(m_view.GetSelectedEl()).isNull();
}

void HtmlEditSync::OnSyncSelection()
{
    // Worked out again because this method is public and can be called without a selection signal
    // before it.
    UpdateSyncSelectionFlag();
    if (!m_bSyncSelection || m_view.loadFailed())
        return;
    CProjDoc *doc = m_view.projDoc();
    CDictObj *obj = HtmlOwnElement::objectOf(doc, HtmlOwnElement::around(m_view.GetSelectedEl()));
    // Every view of the project follows: tree panes, lists, diagrams, matrices.
    if (obj)
        doc->UpdateAllViews(nullptr, HintSelectObject, obj);
}
