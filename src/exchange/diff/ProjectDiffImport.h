#pragma once

#include "CDiffVw.h"

#include <QList>
#include <QPointer>

#include <memory>

class CDlgImpParam;
class CProjDoc;
class DocTemplate;

// The import from another open project as the application runs it: the
// parameters dialog, made at its first use and kept for the whole run, then
// the one difference view, refilled when it exists and made (without a
// document) through the difference template when not.
class ProjectDiffImport
{
public:
    ProjectDiffImport();
    ~ProjectDiffImport();
    ProjectDiffImport(const ProjectDiffImport &) = delete;
    ProjectDiffImport &operator=(const ProjectDiffImport &) = delete;

    // openProjects in the order of their template. False when cancelled.
    bool Run(const QList<CProjDoc *> &openProjects, DocTemplate *diffTemplate);
    // A project is going: the dialog forgets it, a view on it closes.
    void ForgetDocument(const CProjDoc *doc);

    CDlgImpParam *dialog() const { return m_dialog.get(); }
    CDiffVw *view() const { return m_view; }

private:
    std::unique_ptr<CDlgImpParam> m_dialog; // owned; made at the first use
    QPointer<CDiffVw> m_view;               // owned by its frame
};
