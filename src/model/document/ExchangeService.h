#pragma once

#include <QString>

class CObj;
class CProjDoc;

// What the project document asks of the data exchange above it: the
// export/import dialog of its Import and Export commands, and the text import
// of its automation method. The shell installs the exchange layer's
// implementation at start-up.
class ExchangeService
{
public:
    virtual ~ExchangeService() = default;

    // Runs the document's export/import dialog (made on first use and kept
    // until the document goes) for command 33158 (import) or 33159 (export)
    // with the selected object of an export. Answers the dialog's result.
    virtual int RunExportImport(CProjDoc *doc, int command, CObj *selected) = 0;

    // Imports a text file under the named file specification, whose type
    // must be typeName (a type's name or code); no dialog is shown.
    // False with the reason left as the pending message.
    virtual bool ImportTextFile(CProjDoc *doc, const QString &path, const QString &specName,
                                const QString &typeName) = 0;

    // The project's export of its site of that name (every object, HTML or
    // XML, logged to "export.log" alone): the automation method ExportHTXML.
    // False when the export failed, or with "Site '<name>' not found!" as the
    // pending message when the project has no such site.
    virtual bool ExportSite(CProjDoc *doc, const QString &siteName, bool xml) = 0;

    // The document is going: what was kept for it goes too.
    virtual void ForgetDocument(CProjDoc *doc) = 0;

    // The installed service; null until the shell installs one.
    static ExchangeService *current();
    static void install(ExchangeService *service); // not owned
};

// The project's automation method "Import": reads the text file under the
// named file specification into the project, as one undo step. typeList must
// name exactly one type, the specification's. False, with the reason as the
// pending message, when refused; a read-only project imports nothing.
bool AutoImport(CProjDoc *doc, short flag, const QString &file, const QString &specName,
                const QString &typeList);
