/*
 * Serves a project document's export and import requests. Interactive runs go to a dialog held per
 * document, while ImportTextFile and ExportSite look up the named items, fill a request and pass
 * it on without that dialog. Their checks report through a pending message and a false answer. The
 * dialogs are keyed by the document's address, so ForgetDocument has to be called when a document
 * goes, or a later one at the same address would get the old dialog.
 */
#include "ProjectExchange.h"

#include "CDlgExp.h"
#include "ImportExternalData.h"
#include "ImportRun.h"
#include "SiteExport.h"
#include "TypeId.h"

#include <CDictObj.h>
#include <CIEFileSpec.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <TypeDictionary.h>

#include <NumberedMessages.h>

#include <QFileInfo>

namespace {

// A type named by its name, code or short code.
CObjType *typeNamed(const QString &name)
{
    // The first match in list order wins; name and code must match in case, the short code need
    // not.
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        if (type->m_name == name || type->m_code == name
            || type->m_codeShort.compare(name, Qt::CaseInsensitive) == 0)
            return type.get();
    }
    return nullptr;
}

CIEFileSpec *specNamed(const QString &name)
{
    for (const auto &spec : TypeDictionary::current().FileSpecList) {
        if (spec->m_name == name)
            return spec.get();
    }
    return nullptr;
}

// Leaves the text as the pending message and answers false, so that a caller can refuse in one
// return statement.
bool refuse(const QString &text)
{
    SetPendingMsg(0, QString(), text);
    return false;
}
} // namespace

// Constructor and destructor are defined here because the header only declares CDlgExp, and the
// unique_ptr needs the complete type to delete it.
ProjectExchange::ProjectExchange() = default;
ProjectExchange::~ProjectExchange() = default;

int ProjectExchange::RunExportImport(CProjDoc *doc, int command, CObj *selected)
{
    // The first request of a document inserts an empty entry, which the next lines fill; later
    // requests reuse the dialog with its state.
    std::unique_ptr<CDlgExp> &dialog = m_dialogs[doc];
    if (!dialog)
        dialog = std::make_unique<CDlgExp>();
    return dialog->Run(doc, command, selected);
}

bool ProjectExchange::ImportTextFile(CProjDoc *doc, const QString &path, const QString &specName,
                                     const QString &typeName)
{
    CObjType *type = typeNamed(typeName);
    if (!type)
        return refuse(QStringLiteral("The dictionary has no type '%1' to import: give a type's "
                                     "name, code or short code.")
                          .arg(typeName));
    CIEFileSpec *spec = specNamed(specName);
    if (!spec)
        return refuse(QStringLiteral("File specification '%1' not found!").arg(specName));
    // Types are compared by identity. A specification may have no type at all, in which case the
    // message shows an empty name.
    if (spec->m_objType.get() != type) {
        const CObjType *specType = spec->m_objType.get();
        return refuse(QStringLiteral("The file specification '%1' imports objects of type '%2', "
                                     "not '%3': give its type, or a specification of type '%3'.")
                          .arg(specName, specType ? specType->m_name : QString(), typeName));
    }
    const QFileInfo info(path);
    ImportRequest request;
    request.doc = doc;
    request.format = FormatTextFile;
    request.folder = info.path();
    request.fileName = info.fileName();
    request.spec = spec;
    int rejected = 0;
    request.rejected = &rejected;
    // An answer of 0 is a failure, passed on without a message from here.
    if (ImportExternalData(request) == 0)
        return false;
    // The caller cannot see the log: a record left out is an answer of false.
    if (rejected > 0)
        return refuse(QStringLiteral("%1 record(s) were rejected; the log %2 names each and why.")
                          .arg(rejected)
                          .arg(ImportRun::logPath()));
    return true;
}

bool ProjectExchange::ExportSite(CProjDoc *doc, const QString &siteName, bool xml)
{
    // Stays null for a null document as well, which then gets the same "not found" refusal as an
    // unknown name.
    const CDictObj *site = nullptr;
    if (doc) {
        for (const auto &obj : doc->GetObjList()) {
            // The class test is what makes the static_cast below valid.
            if (obj->typeId() == TypeId::Site && obj->isKindOf(CDictObj::staticClass())
                && obj->GetDisplayName(1) == siteName) {
                site = static_cast<const CDictObj *>(obj.get());
                break;
            }
        }
    }
    if (!site)
        return refuse(QStringLiteral("Site '") + siteName + QStringLiteral("' not found!"));
    SiteExportRequest request;
    request.doc = doc;
    request.site = site;
    request.xml = xml;
    request.outputFolder = GetSiteGenFolder(doc, site, xml ? 2 : 1);
    request.namedSite = true;
    return ExportHtmlXml(request) != 0;
}

void ProjectExchange::ForgetDocument(CProjDoc *doc)
{
    m_dialogs.erase(doc);
    m_diffImport.ForgetDocument(doc);
}

CDlgExp *ProjectExchange::dialogOf(const CProjDoc *doc) const
{
    // Uses find, not the index operator, so that asking does not create an entry.
    const auto it = m_dialogs.find(doc);
    return it == m_dialogs.end() ? nullptr : it->second.get();
}
