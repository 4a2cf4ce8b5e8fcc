/*
 * Collects element states as JSON entries and writes them all into one call on `kalvEditor`. Both
 * script functions only read the list, so every add has to come before them.
 */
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
    // The id goes as a string, which keeps every digit, where a double is exact only up to 2^53.
    // Null in the last place means content left alone, while an empty string empties the element.
    m_patches.append(QJsonArray{QDir(m_rootDir).relativeFilePath(path), QString::number(element),
                                attributes,
                                withContent ? QJsonValue(state.content) : QJsonValue()});
    m_elements.append({path, element});
}

QString HtmlSurfacePatch::script(bool keepSelection, const QJsonObject &reportsTaken) const
{
    // One arg call fills all three places in a single pass, so a "%2" in the page's text stays as
    // it is.
    return QStringLiteral("kalvEditor.%1(%2, %3)")
        .arg(keepSelection ? QStringLiteral("patch") : QStringLiteral("applyAll"),
             QString::fromUtf8(QJsonDocument(m_patches).toJson(QJsonDocument::Compact)),
             QString::fromUtf8(QJsonDocument(reportsTaken).toJson(QJsonDocument::Compact)));
}

QString HtmlSurfacePatch::settleScript(const QString &path, int serial,
                                       const QList<uint64_t> &reportAgain) const
{
    QJsonArray again;
    for (uint64_t element : reportAgain)
        again.append(QString::number(element));
    const auto json = [](const QJsonArray &array) {
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    };
    // QJsonDocument takes no bare string: the path is written as a list of one, and cutting the
    // brackets off ["a.htm"] leaves "a.htm", quoted and escaped.
    return QStringLiteral("kalvEditor.settle(%1, %2, %3, %4)")
        .arg(json({QDir(m_rootDir).relativeFilePath(path)}).mid(1).chopped(1))
        .arg(serial)
        .arg(json(m_patches), json(again));
}
