/*
 * Checks how texts and paths are shortened to a given width, and how outlines and curves follow
 * the current position. Widths are measured at run time with the font that the tested call uses,
 * so the cases do not depend on fixed glyph sizes. Texts are measured through a DrawContext on a
 * measuring device and paths through QFontMetrics, while drawing goes to a recording device whose
 * operations are then compared.
 */
#include "TextEllipsis.h"

#include "DcMeasureDevice.h"
#include "DcRecordingDevice.h"
#include "DrawContext.h"
#include "DrawUtil.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

struct Measured
{
    DcMeasureDevice device;
    // device must be declared before dc: members are built in this order and destroyed in reverse,
    // so the device outlives the context that was given its address.
    DrawContext dc{&device};
    Measured() { dc.selectFont(DcFont(QStringLiteral("DejaVu Sans"), -100)); }
    int width(const QString &s) { return dc.textExtent(s).cx; }
};

} // namespace

TEST(TextEllipsis, EllipsizeTextKeepsTheLongestFittingPart)
{
    Measured m;
    const QString name = QStringLiteral("Organisation unit");

    QString text;
    EXPECT_FALSE(EllipsizeText(m.dc, &text, 0, 0));
    EXPECT_TRUE(text.isEmpty());

    // Fits exactly with the margin: unchanged; one unit less: shortened.
    text = name;
    // Adding the margin of 10 to the measured width leaves exactly the width of the name.
    EXPECT_FALSE(EllipsizeText(m.dc, &text, m.width(name) + 10, 10));
    EXPECT_EQ(text, name);
    EXPECT_TRUE(EllipsizeText(m.dc, &text, m.width(name) + 9, 10));
    EXPECT_TRUE(text.endsWith(QStringLiteral("...")));
    EXPECT_LT(text.size() - 3, name.size());

    // The longest part: the next longer one would not fit.
    const int width = m.width(QStringLiteral("Organis...")) + 5;
    text = name;
    ASSERT_TRUE(EllipsizeText(m.dc, &text, width, 5));
    EXPECT_EQ(text, QStringLiteral("Organis..."));
    EXPECT_GT(m.width(QStringLiteral("Organisa...")) + 5, width);

    // Nothing fits: the first character stays, without dots; also for a text
    // of one character.
    text = name;
    // The result tells that the text did not fit, not that it changed: W below comes back as it
    // was, and the call still returns true.
    ASSERT_TRUE(EllipsizeText(m.dc, &text, 10, 0));
    EXPECT_EQ(text, QStringLiteral("O"));
    text = QStringLiteral("W");
    ASSERT_TRUE(EllipsizeText(m.dc, &text, 10, 0));
    EXPECT_EQ(text, QStringLiteral("W"));
}

TEST(TextEllipsis, EllipsizeTextBufAlwaysEndsACutTextWithDots)
{
    Measured m;
    const QString name = QStringLiteral("Process step");
    EXPECT_EQ(EllipsizeTextBuf(m.dc, name, m.width(name) + 4, 4), name);
    EXPECT_EQ(EllipsizeTextBuf(m.dc, QString(), 0, 0), QString());

    const int width = m.width(QStringLiteral("Proc...")) + 4;
    EXPECT_EQ(EllipsizeTextBuf(m.dc, name, width, 4), QStringLiteral("Proc..."));
    // Unlike EllipsizeText, this keeps the dots even when there is no room for them: one unit of
    // width still gives "P...", and a lone W even grows to "W...".
    EXPECT_EQ(EllipsizeTextBuf(m.dc, name, 1, 0), QStringLiteral("P..."));
    EXPECT_EQ(EllipsizeTextBuf(m.dc, QStringLiteral("W"), 1, 0), QStringLiteral("W..."));
}

TEST(TextEllipsis, EllipsizePathDropsWholeFoldersAfterTheRoot)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    auto width = [&](const QString &s) { return fm.horizontalAdvance(s); };

    struct Case
    {
        QString path;
        QString fitting; // what the width is made for
        QString expected;
        bool changed;
    };
    // In the second case the extra x gives a little more room, but not enough for "projects/", so
    // that folder is dropped whole.
    const Case cases[] = {
        {QStringLiteral("/home/ann/projects/demo/model.prj"),
         QStringLiteral("/.../projects/demo/model.prj"),
         QStringLiteral("/.../projects/demo/model.prj"), true},
        {QStringLiteral("/home/ann/projects/demo/model.prj"),
         QStringLiteral("/.../demo/model.prj") + QStringLiteral("x"),
         QStringLiteral("/.../demo/model.prj"), true},
        {QStringLiteral("c:\\data\\sales\\2004\\model.prj"),
         QStringLiteral("c:\\...\\2004\\model.prj"), QStringLiteral("c:\\...\\2004\\model.prj"),
         true},
        // Fits already; relative paths and too little room stay as they are.
        {QStringLiteral("/a/b.prj"), QStringLiteral("/a/b.prj"), QStringLiteral("/a/b.prj"), false},
        {QStringLiteral("projects/demo/model.prj"), QStringLiteral("model.prj"),
         QStringLiteral("projects/demo/model.prj"), false},
        {QStringLiteral("/home/ann/model.prj"), QStringLiteral("/..."),
         QStringLiteral("/home/ann/model.prj"), false},
    };
    for (const Case &c : cases) {
        QString path = c.path;
        // The 3 added to the width is used up by the margin of 3, so the room left is exactly that
        // of c.fitting.
        EXPECT_EQ(EllipsizePath(&path, width(c.fitting) + 3, font, 3), c.changed)
            << c.path.toStdString();
        EXPECT_EQ(path, c.expected);
    }
}

TEST(TextEllipsis, RectOutlineAndCurvesFollowTheCurrentPosition)
{
    DcRecordingDevice rec;
    DrawContext dc(&rec);
    DrawRectOutline(dc, Rect(0, 100, 50, 0));
    ASSERT_EQ(rec.count(DcOp::Kind::Line), 4);
    // Four lines need five points, the start repeated at the end, so that line i runs from
    // corners[i] to corners[i + 1].
    const std::vector<Point> corners = {{0, 100}, {50, 100}, {50, 0}, {0, 0}, {0, 100}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rec.ops()[i].points[0], corners[i]);
        EXPECT_EQ(rec.ops()[i].points[1], corners[i + 1]);
    }
    EXPECT_EQ(dc.currentPosition(), Point(0, 100));

    // Clearing the record leaves the position of dc at (0, 100). The curve takes it as its first
    // point, so three points are passed and four recorded.
    rec.clear();
    const Point curve[] = {{10, 100}, {20, 100}, {30, 80}};
    PolyBezierToDC(dc, curve);
    ASSERT_EQ(rec.ops().size(), 1u);
    EXPECT_EQ(rec.ops()[0].kind, DcOp::Kind::PolyBezier);
    EXPECT_EQ(rec.ops()[0].points, (std::vector<Point>{{0, 100}, {10, 100}, {20, 100}, {30, 80}}));
    EXPECT_EQ(dc.currentPosition(), Point(30, 80));
}
