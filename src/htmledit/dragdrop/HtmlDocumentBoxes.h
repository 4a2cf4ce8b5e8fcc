#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

// Where the documents of an editor view lie on its surface (a frameset's
// frames, frames within them), as the surface last told: the program asks
// which document is under a point while it must answer at once, as a drag
// over the surface must be answered.
class HtmlDocumentBoxes
{
public:
    struct Box
    {
        QString document; // as the surface names it: relative to the site's root
        QRect rect;       // in the surface's pixels
        int depth = 0;    // frames it stands in
    };

    HtmlDocumentBoxes() = default;
    // The surface's answer: a list of maps with "document", "x", "y",
    // "width", "height" and "depth"; entries that are not such are left out.
    static HtmlDocumentBoxes fromSurface(const QVariant &answer);

    bool isEmpty() const { return m_boxes.isEmpty(); }
    // The innermost document at the point, as the surface names it; empty
    // when none lies there.
    QString documentAt(const QPoint &point) const;

private:
    QList<Box> m_boxes;
};
