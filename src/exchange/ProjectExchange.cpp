#include "ProjectExchange.h"

#include "CDlgExp.h"
#include "ImportExternalData.h"
#include "SiteExport.h"

#include <CDictObj.h>
#include <CIEFileSpec.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <TypeDictionary.h>

#include <NumberedMessages.h>

#include <QFileInfo>

namespace {
const int32_t SiteTypeId = 142;

// A type named by its name, code or short code.
CObjType *typeNamed(const QString &name)
{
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

bool refuse(const QString &text)
{
    SetPendingMsg(0, QString(), text);
    return false;
}
} // namespace

ProjectExchange::ProjectExchange() = default;
ProjectExchange::~ProjectExchange() = default;

int ProjectExchange::RunExportImport(CProjDoc *doc, int command, CObj *selected)
{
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
        return refuse(QStringLiteral("No valid entries found in strSelList"));
    CIEFileSpec *spec = specNamed(specName);
    if (!spec)
        return refuse(QStringLiteral("File specification '%1' not found!").arg(specName));
    if (spec->m_objType.get() != type) {
        const CObjType *specType = spec->m_objType.get();
        return refuse(QStringLiteral("Type to import ('%1') is not equal to the type of the "
                                     "file-specification ('%2'! (see Help - OLE)")
                          .arg(typeName, specType ? specType->m_name : QString()));
    }
    const QFileInfo info(path);
    ImportRequest request;
    request.doc = doc;
    request.format = FormatTextFile;
    request.folder = info.path();
    request.fileName = info.fileName();
    request.spec = spec;
    return ImportExternalData(request) != 0;
}

bool ProjectExchange::ExportSite(CProjDoc *doc, const QString &siteName, bool xml)
{
    const CDictObj *site = nullptr;
    if (doc) {
        for (const auto &obj : doc->GetObjList()) {
            if (obj->typeId() == SiteTypeId && obj->isKindOf(CDictObj::staticClass())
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
    const auto it = m_dialogs.find(doc);
    return it == m_dialogs.end() ? nullptr : it->second.get();
}
