/*
 * Runs the import dialog and shows its result in a single difference view, reusing both on later
 * runs. ForgetDocument has to be called when a project goes, since dialog and view may still refer
 * to it.
 */
#include "ProjectDiffImport.h"

#include "CDiffVw.h"
#include "CDlgImpParam.h"

#include <ChildFrame.h>
#include <DocTemplate.h>

ProjectDiffImport::ProjectDiffImport() = default;

ProjectDiffImport::~ProjectDiffImport() = default;

bool ProjectDiffImport::Run(const QList<CProjDoc *> &openProjects, DocTemplate *diffTemplate)
{
    if (!m_dialog)
        m_dialog = std::make_unique<CDlgImpParam>(); // outlives any window: the run keeps it
    m_dialog->setOpenProjects(openProjects);
    if (m_dialog->Run() != QDialog::Accepted)
        return false;
    // The QPointer turns null once the view is destroyed, so the next run makes a new one.
    if (m_view) {
        m_view->FindDifferences(m_dialog->params());
        if (ChildFrame *frame = m_view->GetParentFrame())
            frame->ActivateFrame();
        return true;
    }
    ChildFrame *frame = diffTemplate ? diffTemplate->CreateNewFrame(nullptr, nullptr) : nullptr;
    auto *view = frame ? qobject_cast<CDiffVw *>(DocTemplate::viewOf(frame)) : nullptr;
    if (!view) {
        // A frame without the expected view is destroyed, not left open.
        if (frame)
            DocTemplate::destroy(frame);
        return false;
    }
    m_view = view;
    view->FindDifferences(m_dialog->params());
    diffTemplate->InitialUpdateFrame(frame, nullptr, true);
    return true;
}

void ProjectDiffImport::ForgetDocument(const CProjDoc *doc)
{
    if (m_dialog)
        m_dialog->forgetProject(doc);
    if (m_view)
        m_view->ForgetProject(doc);
}
