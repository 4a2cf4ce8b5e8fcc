/*
 * Renders a loaded document as line-based text: one header line, then three passes over the same
 * object list for objects, relations and symbols. Each pass keeps list order, and a relation
 * object appears in both of the first two sections. References are written as ids through idOf,
 * while names go through quoted, which keeps a name containing a newline on one line.
 */
#include "ProjectDump.h"

#include "CDiagRel.h"

#include "CDict.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictVwObj.h"
#include "CObj.h"
#include "CProjDoc.h"
#include "DictFile.h"

#include <QTextStream>

namespace {
QString quoted(const QString &text)
{
    QString out = text;
    // Backslashes must be doubled first; done last, this step would also double those added for
    // quotes and newlines, turning the \" made from a quote into \\".
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

int32_t idOf(const CObj *obj)
{
    return obj ? obj->id() : 0;
}
} // namespace

QString DumpProject(const CProjDoc &doc)
{
    QString text;
    QTextStream out(&text);
    out << "project " << quoted(doc.projectName()) << " version "
        << DictFile::versionText(doc.version()) << " objects " << doc.GetObjList().size()
        << " items " << doc.embeddedItems().size() << '\n';
    for (const auto &obj : doc.GetObjList()) {
        out << "object " << obj->runtimeClass()->className << ' ' << obj->id() << ' '
            << obj->typeId() << ' ' << quoted(obj->GetName()) << '\n';
    }
    for (const auto &obj : doc.GetObjList()) {
        if (!obj->isKindOf(CDictRel::staticClass()))
            continue;
        // The static_cast does no check of its own and relies on the isKindOf test above.
        const auto *rel = static_cast<const CDictRel *>(obj.get());
        out << "relation " << rel->id() << ' ' << rel->typeId() << ' ' << idOf(rel->m_source)
            << " -> " << idOf(rel->m_target) << " via " << idOf(rel->m_intermediate) << '\n';
    }
    for (const auto &obj : doc.GetObjList()) {
        if (!obj->isKindOf(CDiagRel::staticClass()))
            continue;
        out << "symbol " << obj->runtimeClass()->className << ' ' << obj->id() << ' '
            << obj->typeId() << " shows " << idOf(obj->GetShownElement()) << " in "
            << idOf(obj->GetHoldingView()) << '\n';
    }
    return text;
}
