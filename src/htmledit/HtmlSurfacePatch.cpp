#include "HtmlSurfacePatch.h"

#include <QDir>
#include <QJsonDocument>

void HtmlSurfacePatch::add(const HtmlEditUndo::Unit &unit, bool undone)
{
    add(unit.document, unit.element, undone ? unit.before : unit.after,
        unit.before.content != unit.after.content);
}

void HtmlSurfacePatch::add(const QString &path, uint64_t element,
                           const HtmlSurfaceIds::ElementState &state, bool withContent)
{
    QJsonArray attributes;
    for (const auto &[name, value] : state.attributes)
        attributes.append(QJsonArray{name, value});
    m_patches.append(QJsonArray{QDir(m_rootDir).relativeFilePath(path), QString::number(element),
                                attributes,
                                withContent ? QJsonValue(state.content) : QJsonValue()});
}

QString HtmlSurfacePatch::script(bool keepSelection, const QJsonObject &reportsTaken) const
{
    return QStringLiteral("kalvEditor.%1(%2, %3)")
        .arg(keepSelection ? QStringLiteral("patch") : QStringLiteral("applyAll"),
             QString::fromUtf8(QJsonDocument(m_patches).toJson(QJsonDocument::Compact)),
             QString::fromUtf8(QJsonDocument(reportsTaken).toJson(QJsonDocument::Compact)));
}

QString HtmlSurfacePatch::settleScript(int serial) const
{
    return QStringLiteral("kalvEditor.settle(%1, %2)")
        .arg(serial)
        .arg(QString::fromUtf8(QJsonDocument(m_patches).toJson(QJsonDocument::Compact)));
}
