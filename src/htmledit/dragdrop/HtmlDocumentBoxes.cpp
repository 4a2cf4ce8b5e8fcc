/*
 * Turns the surface's list of maps into typed boxes and answers, from these alone, which document
 * lies deepest under a point.
 */
#include "HtmlDocumentBoxes.h"

#include <QVariantMap>

HtmlDocumentBoxes HtmlDocumentBoxes::fromSurface(const QVariant &answer)
{
    HtmlDocumentBoxes boxes;
    for (const QVariant &entry : answer.toList()) {
        const QVariantMap map = entry.toMap();
        const QString document = map.value(QStringLiteral("document")).toString();
        bool ok[5] = {};
        const double x = map.value(QStringLiteral("x")).toDouble(&ok[0]);
        const double y = map.value(QStringLiteral("y")).toDouble(&ok[1]);
        const double width = map.value(QStringLiteral("width")).toDouble(&ok[2]);
        const double height = map.value(QStringLiteral("height")).toDouble(&ok[3]);
        const int depth = map.value(QStringLiteral("depth")).toInt(&ok[4]);
        // A missing key converts with its flag false, so an entry lacking one of the five numbers
        // is dropped whole, and so is one without area.
        if (document.isEmpty() || !(ok[0] && ok[1] && ok[2] && ok[3] && ok[4]) || width <= 0
            || height <= 0)
            continue;
        boxes.m_boxes.append(
            {document, QRect(qRound(x), qRound(y), qRound(width), qRound(height)), depth});
    }
    return boxes;
}

QString HtmlDocumentBoxes::documentAt(const QPoint &point) const
{
    const Box *innermost = nullptr;
    for (const Box &box : m_boxes) {
        // Frames nest, so several boxes can hold the point: of depths 0 and 1, the box of depth 1
        // wins. At equal depth the earlier entry stays.
        if (box.rect.contains(point) && (!innermost || box.depth > innermost->depth))
            innermost = &box;
    }
    return innermost ? innermost->document : QString();
}
