#include <HtmlDocumentBoxes.h>

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

QVariant documentBoxAnswer(const QString &document, double x, double y, double width, double height,
                           int depth)
{
    return QVariantMap{{QStringLiteral("document"), document},
                       {QStringLiteral("x"), x},
                       {QStringLiteral("y"), y},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height},
                       {QStringLiteral("depth"), depth}};
}

} // namespace

// A frameset of two columns whose right column is a frameset of two rows:
// the innermost document under a point is the one found, and what is not a
// box is left out.
TEST(HtmlDocumentBoxesTest, ThePointFindsTheInnermostDocumentThere)
{
    const QVariantList answer{
        documentBoxAnswer(QStringLiteral("top.htm"), 0, 0, 800, 600, 0),
        documentBoxAnswer(QStringLiteral("left.htm"), 2, 2, 396, 596, 1),
        documentBoxAnswer(QStringLiteral("right.htm"), 402, 2, 396, 596, 1),
        documentBoxAnswer(QStringLiteral("sub/upper.htm"), 404, 4, 392, 290.5, 2),
        documentBoxAnswer(QStringLiteral("sub/lower.htm"), 404, 300, 392, 294, 2),
        documentBoxAnswer(QStringLiteral("empty.htm"), 0, 0, 0, 600, 3),
        QVariantMap{{QStringLiteral("document"), QStringLiteral("nobox.htm")}},
        QStringLiteral("not a box"),
    };
    const HtmlDocumentBoxes boxes = HtmlDocumentBoxes::fromSurface(answer);
    const struct
    {
        QPoint at;
        const char *document;
    } cases[] = {
        {{100, 100}, "left.htm"},  {{500, 100}, "sub/upper.htm"}, {{500, 400}, "sub/lower.htm"},
        {{500, 297}, "right.htm"}, // between the rows
        {{399, 100}, "top.htm"},   // on the border between the columns
        {{900, 100}, ""},          // outside the surface
    };
    for (const auto &c : cases)
        EXPECT_EQ(boxes.documentAt(c.at).toStdString(), c.document) << c.at.x() << "," << c.at.y();
    EXPECT_TRUE(HtmlDocumentBoxes::fromSurface(QVariant()).isEmpty());
}
