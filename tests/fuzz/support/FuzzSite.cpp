/*
 * Builds a small project in memory and its site folder on disk. The constructor empties and
 * remakes the folder, adds the objects through addObject and then stores the folder's path in the
 * site object. Fuzz::initModel has to run first, because types are looked up in the current
 * dictionary and the folder lies under scratchDir().
 */
#include "FuzzSite.h"

#include "FuzzSupport.h"

#include "AtrTypeLookup.h"
#include "CDictObj.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include "COutputBar.h"

#include "Variant.h"

#include <QDir>

namespace {
CDictObj *addObject(CProjDoc &doc, int32_t typeId, int32_t number, const QString &name)
{
    // An unknown type yields null, which is how `site` can stay null; users of SiteProject test
    // for that.
    CObjType *type = FindObjTypeById(typeId);
    if (!type)
        return nullptr;
    const int32_t trx = doc.BeginUndoTrx();
    auto *obj = new CDictObj(&doc, type, name);
    obj->SetAtrValue(CObj::SetUndo, &doc, FindAtrTypeById(62, type), Variant::fromLong(number));
    doc.EndUndoTrx(trx);
    return obj;
}
} // namespace

namespace Fuzz {

SiteProject::SiteProject() : doc(std::make_unique<CProjDoc>())
{
    // Busy functions need the output bar; one lives as long as the process.
    if (!COutputBar::current())
        COutputBar::install(new COutputBar);
    doc->setAutoDelete(false);
    root = scratchDir() + QStringLiteral("/site");
    // Every SiteProject uses this same path, so making another one wipes the pages of the one
    // before.
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/html_gen"));
    QDir().mkpath(root + QStringLiteral("/img_gen"));
    addObject(*doc, 2, 1, QStringLiteral("Take order"));
    addObject(*doc, 3, 1, QStringLiteral("Sales"));
    addObject(*doc, 4, 1, QStringLiteral("Anna de Vries"));
    site = addObject(*doc, 142, 90, QStringLiteral("Intranet"));
    if (site)
        site->SetAtrValue(CObj::SetUndo, doc.get(), FindAtrTypeById(1106, site->type()),
                          Variant::fromString(root));
}

SiteProject::~SiteProject() = default;

SiteProject &processSite()
{
    // Never deleted, so the project's destructor does not run during process exit.
    static SiteProject *project = new SiteProject; // lives as long as the process
    return *project;
}

} // namespace Fuzz
