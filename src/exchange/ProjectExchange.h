#pragma once

#include <ExchangeService.h>

#include "ProjectDiffImport.h"

#include <map>
#include <memory>

class CDlgExp;

// The data exchange as the project documents reach it: each document's
// export/import dialog, kept from its first use until the document goes, and
// the text import of the automation method.
class ProjectExchange : public ExchangeService
{
public:
    ProjectExchange();
    ~ProjectExchange() override;

    int RunExportImport(CProjDoc *doc, int command, CObj *selected) override;
    bool ImportTextFile(CProjDoc *doc, const QString &path, const QString &specName,
                        const QString &typeName) override;
    bool ExportSite(CProjDoc *doc, const QString &siteName, bool xml) override;
    void ForgetDocument(CProjDoc *doc) override;

    // The document's dialog, null before its first run.
    CDlgExp *dialogOf(const CProjDoc *doc) const;
    // The import from another open project (its dialog and difference view).
    ProjectDiffImport &diffImport() { return m_diffImport; }

private:
    std::map<const CProjDoc *, std::unique_ptr<CDlgExp>> m_dialogs; // owned
    ProjectDiffImport m_diffImport;
};
