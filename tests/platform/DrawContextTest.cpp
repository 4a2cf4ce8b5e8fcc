#include "DrawContext.h"

#include "DcMeasureDevice.h"
#include "DcPainterDevice.h"
#include "DcRecordingDevice.h"
#include "DcTextLayout.h"
#include "TestPaths.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// A white image of the given size and resolution with a painter over it.
struct Canvas
{
    QImage image;
    QPainter painter;
    DcPainterDevice device;
    DrawContext dc;

    Canvas(int w, int h, int dpi)
        : image(makeImage(w, h, dpi)), painter(&image), device(&painter), dc(&device)
    {}
    static QImage makeImage(int w, int h, int dpi)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
        img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
        img.fill(Qt::white);
        return img;
    }
    QImage finish()
    {
        painter.end();
        return image;
    }
};

int darkPixels(const QImage &img, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

// Kept in the build tree for a person to look at.
void keepScreenshot(const QImage &img, const QString &name)
{
    const QString dir = TestPaths::binDir() + QStringLiteral("/../test-screenshots");
    QDir().mkpath(dir);
    img.save(dir + QLatin1Char('/') + name);
}

const DcFont labelFont(QStringLiteral("Arial"), -100); // 10 points in model units

} // namespace

TEST(DrawContext, TextIsMeasuredAlikeOnEveryDeviceAndZoom)
{
    const QString text = QStringLiteral("Order handling and invoicing");
    DcMeasureDevice measure;
    DrawContext reference(&measure);
    reference.setMapping(DcMapping::model(720, 720, 100));
    reference.selectFont(labelFont);
    const Size extent = reference.textExtent(text);
    EXPECT_GT(extent.cx, 1000);
    EXPECT_GT(extent.cy, 100);
    Rect refRect(0, 0, 1500, -1);
    const int refHeight = reference.drawText(text, refRect, 0xE10);

    struct Setup
    {
        int dpi;
        int scale;
    };
    for (const Setup s : {Setup{96, 100}, Setup{96, 25}, Setup{96, 400}, Setup{300, 100}}) {
        Canvas canvas(50, 50, s.dpi);
        canvas.dc.setMapping(
            DcMapping::model(canvas.dc.logPixelsX(), canvas.dc.logPixelsY(), s.scale));
        canvas.dc.selectFont(labelFont);
        EXPECT_EQ(canvas.dc.textExtent(text), extent) << s.dpi << " dpi at " << s.scale << " %";
        Rect r(0, 0, 1500, -1);
        EXPECT_EQ(canvas.dc.drawText(text, r, 0xE10), refHeight);
        EXPECT_EQ(r, refRect);
    }
    // An unknown face falls back to the fixed family.
    EXPECT_EQ(labelFont.resolvedFamily(), QStringLiteral("DejaVu Sans"));
}

TEST(DrawContext, CalcRectBreaksWordsAndGrowsDownInTheMappingsSense)
{
    DcMeasureDevice measure;
    DrawContext dc(&measure);
    dc.selectFont(labelFont);
    const int lineHeight = dc.textExtent(QStringLiteral("x")).cy;
    const int wide = dc.textExtent(QStringLiteral("Purchase")).cx;
    const int lead = dc.textMetrics().externalLeading;

    // y up: the rectangle grows downwards from its top, i.e. to smaller y.
    dc.setMapping(DcMapping::model(720, 720, 100));
    Rect r(100, 500, 100 + wide + 10, 0);
    const QString text = QStringLiteral("Purchase order approval");
    const int height =
        dc.drawText(text, r, DcText::WordBreak | DcText::CalcRect | DcText::NoPrefix);
    const DcTextLayout layout(text, DcText::WordBreak, wide + 10, dc.fontMetrics());
    ASSERT_EQ(layout.lines().size(), 3u);
    EXPECT_EQ(layout.lines()[0].text, QStringLiteral("Purchase"));
    EXPECT_EQ(layout.lines()[1].text, QStringLiteral("order"));
    EXPECT_EQ(layout.lines()[2].text, QStringLiteral("approval"));
    EXPECT_EQ(height, 3 * lineHeight);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 500);
    EXPECT_EQ(r.bottom, 500 - 3 * lineHeight);
    EXPECT_EQ(r.right, 100 + layout.maxWidth());
    EXPECT_LE(r.right, 100 + wide + 10);

    // External leading joins the line height when asked for.
    Rect led(0, 0, wide + 10, 0);
    EXPECT_EQ(
        dc.drawText(text, led, DcText::WordBreak | DcText::CalcRect | DcText::ExternalLeading),
        3 * (lineHeight + lead));

    // A word wider than the rectangle stands alone and widens it.
    Rect narrow(0, 0, 10, 0);
    EXPECT_EQ(
        dc.drawText(QStringLiteral("Purchase order"), narrow, DcText::WordBreak | DcText::CalcRect),
        2 * lineHeight);
    EXPECT_EQ(narrow.right, wide);

    // Line feeds break lines unless single-line; y down grows to larger y.
    dc.setMapping(DcMapping());
    Rect down(0, 0, 5000, 0);
    EXPECT_EQ(dc.drawText(QStringLiteral("a\nb\r\nc"), down, DcText::CalcRect), 3 * lineHeight);
    EXPECT_EQ(down.bottom, 3 * lineHeight);
    Rect single(0, 0, 5000, 0);
    EXPECT_EQ(dc.drawText(QStringLiteral("a\nb"), single, DcText::CalcRect | DcText::SingleLine),
              lineHeight);

    // Prefixes: "&&" shows one ampersand, a single one none.
    EXPECT_EQ(DcTextLayout::stripPrefixes(QStringLiteral("&Save && close")),
              QStringLiteral("Save & close"));
    Rect p1(0, 0, 5000, 0), p2(0, 0, 5000, 0);
    dc.drawText(QStringLiteral("&File"), p1, DcText::CalcRect);
    dc.drawText(QStringLiteral("File"), p2, DcText::CalcRect | DcText::NoPrefix);
    EXPECT_EQ(p1, p2);
}

TEST(DrawContext, RecordsCallsInLogicalUnitsWithTheirState)
{
    DcRecordingDevice rec;
    DrawContext dc(&rec);
    dc.setMapping(DcMapping::model(720, 720, 100));
    dc.selectPen(DcPen(DcPen::Dash, 1, MakeColorRef(255, 0, 0)));
    dc.selectBrush(DcBrush::solid(MakeColorRef(0, 0, 255)));
    const Point tri[] = {{0, 0}, {100, 0}, {50, 80}};
    dc.polygon(tri);
    dc.moveTo(Point(0, 0));
    dc.lineTo(Point(0, -50));
    EXPECT_EQ(dc.currentPosition(), Point(0, -50));

    // Figures inside a path bracket build the path; only the fill is recorded.
    dc.beginPath();
    dc.moveTo(Point(0, 0));
    dc.lineTo(Point(10, 0));
    const Point curve[] = {{20, 10}, {20, 20}, {10, 30}};
    dc.polyBezierTo(curve);
    dc.closeFigure();
    dc.endPath();
    dc.strokeAndFillPath();
    dc.strokeAndFillPath(); // the path is used up

    dc.setTextColor(MakeColorRef(0, 128, 0));
    dc.selectFont(labelFont);
    Rect r(0, 0, 2000, -500);
    dc.drawText(QStringLiteral("<Name>"), r, 0xB11);

    // The null pen and the null brush leave nothing to paint.
    dc.selectPen(DcPen::null());
    dc.selectBrush(DcBrush::null());
    dc.rectangle(Rect(0, 10, 10, 0));

    const std::vector<DcOp> &ops = rec.ops();
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].kind, DcOp::Kind::Polygon);
    EXPECT_EQ(ops[0].points, std::vector<Point>(std::begin(tri), std::end(tri)));
    EXPECT_EQ(ops[0].state.pen, DcPen(DcPen::Dash, 1, MakeColorRef(255, 0, 0)));
    EXPECT_TRUE(ops[0].fill);
    EXPECT_EQ(ops[1].kind, DcOp::Kind::Line);
    EXPECT_EQ(ops[1].points, (std::vector<Point>{{0, 0}, {0, -50}}));
    EXPECT_FALSE(ops[1].fill);
    EXPECT_EQ(ops[2].kind, DcOp::Kind::StrokeAndFillPath);
    EXPECT_EQ(ops[2].path.elementCount(), 6); // move, line, three for the curve, close
    EXPECT_EQ(ops[3].kind, DcOp::Kind::Text);
    EXPECT_EQ(ops[3].format, 0xB11u);
    EXPECT_EQ(ops[3].state.textColor, MakeColorRef(0, 128, 0));
    EXPECT_EQ(ops[3].state.font, labelFont);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("<Name>")});
}

TEST(DrawContext, AccumulatesBoundsInLogicalUnits)
{
    DcMeasureDevice measure;
    DrawContext dc(&measure);
    dc.setMapping(DcMapping::model(720, 720, 100));
    Rect b;
    EXPECT_FALSE(dc.bounds(&b));
    dc.rectangle(Rect(0, 100, 200, 0));
    dc.ellipse(Rect(300, -100, 400, -200));
    ASSERT_TRUE(dc.bounds(&b));
    // Pixel for unit at this resolution: at most the pen's pixel of slack.
    EXPECT_LE(b.left, 0);
    EXPECT_GE(b.left, -2);
    EXPECT_GE(b.top, 100);
    EXPECT_LE(b.top, 102);
    EXPECT_GE(b.right, 400);
    EXPECT_LE(b.right, 402);
    EXPECT_LE(b.bottom, -200);
    EXPECT_GE(b.bottom, -202);

    // Text counts with its cell; a reset starts again.
    dc.resetBounds();
    dc.selectFont(labelFont);
    dc.setTextAlign(DcTextAlign::Left | DcTextAlign::Top);
    dc.textOut(Point(1000, 1000), QStringLiteral("Sales"));
    ASSERT_TRUE(dc.bounds(&b));
    const Size ext = dc.textExtent(QStringLiteral("Sales"));
    EXPECT_NEAR(b.left, 1000, 1);
    EXPECT_NEAR(b.top, 1000, 1);
    EXPECT_NEAR(b.right, 1000 + ext.cx, 1);
    EXPECT_NEAR(b.bottom, 1000 - ext.cy, 1);

    // A quarter-turn escapement stands the text on end.
    dc.resetBounds();
    DcFont upright = labelFont;
    upright.escapement = 900;
    dc.selectFont(upright);
    dc.textOut(Point(0, 0), QStringLiteral("Sales"));
    ASSERT_TRUE(dc.bounds(&b));
    EXPECT_NEAR(b.top - b.bottom, ext.cx, 2);
    EXPECT_NEAR(b.right - b.left, ext.cy, 2);

    // Save and restore bring back state and mapping.
    dc.save();
    dc.setMapping(DcMapping());
    dc.selectPen(DcPen::null());
    dc.restore();
    EXPECT_TRUE(dc.mapping().isYUp());
    EXPECT_EQ(dc.pen(), DcPen(DcPen::Solid, 0, 0));
}

// A context that measures only (no device keeps calls, no bounds gathered)
// skips making the calls but answers every measurement and moves the current
// position as one that records them.
TEST(DrawContext, MeasuringWithoutBoundsAnswersAsRecording)
{
    DcMeasureDevice measure;
    DcRecordingDevice record(96, 96);
    DrawContext measuring(&measure);
    DrawContext recording(&record);
    measuring.setBoundsAccumulation(false);
    for (DrawContext *dc : {&measuring, &recording}) {
        dc->setMapping(DcMapping::model(96, 96, 100));
        dc->selectFont(labelFont);
    }
    const auto draw = [](DrawContext &dc) {
        const QString text = QStringLiteral("Order handling and invoicing & more");
        Rect r(0, 0, 900, -1);
        const int calcHeight = dc.drawText(text, r, DcText::WordBreak | DcText::CalcRect);
        Rect shown = r;
        const int height = dc.drawText(text, shown, DcText::WordBreak | DcText::Center);
        dc.rectangle(Rect(0, 100, 200, 0));
        dc.moveTo(Point(10, 10));
        dc.lineTo(Point(50, 60));
        const Point afterLine = dc.moveTo(Point(0, 0));
        const Point more[] = {Point(5, 5), Point(70, 80)};
        dc.polylineTo(more);
        const Point afterPolyline = dc.moveTo(Point(0, 0));
        return std::tuple(calcHeight, r, height, afterLine, afterPolyline);
    };
    EXPECT_EQ(draw(measuring), draw(recording));
    EXPECT_FALSE(measuring.bounds(nullptr));
    EXPECT_EQ(record.count(DcOp::Kind::Text), 1);
    EXPECT_EQ(record.count(DcOp::Kind::Rectangle), 1);
    EXPECT_EQ(record.count(DcOp::Kind::Line), 1);

    // The words measured while breaking are kept: asking again answers alike.
    const DcFontMetrics metrics(labelFont);
    const QString word = QStringLiteral("invoicing");
    const int first = metrics.width(word);
    EXPECT_GT(first, 0);
    EXPECT_EQ(metrics.width(word), first);
    EXPECT_EQ(metrics.width(QString()), 0);
}

TEST(DrawContext, PaintsFiguresAndUprightTextIntoAnImage)
{
    Canvas canvas(200, 100, 72); // 10 model units per pixel at 100 %
    DrawContext &dc = canvas.dc;
    dc.setMapping(DcMapping::model(72, 72, 100));
    dc.selectPen(DcPen::null());
    dc.selectBrush(DcBrush::solid(MakeColorRef(255, 0, 0)));
    dc.rectangle(Rect(0, 0, 500, -500)); // pixels 0..49
    dc.fillRect(Rect(600, 0, 800, -200), DcBrush::solid(MakeColorRef(0, 0, 255)));

    // A tall "T" with its bar at the top: more ink in the upper part of its cell.
    dc.selectFont(DcFont(QStringLiteral("DejaVu Sans"), -700));
    dc.setBkMode(DcBkMode::Transparent);
    dc.setTextColor(0);
    dc.setTextAlign(DcTextAlign::Left | DcTextAlign::Top);
    dc.textOut(Point(1200, 0), QStringLiteral("T"));
    const int ascent = dc.textMetrics().ascent / 10;
    const QImage img = canvas.finish();
    keepScreenshot(img, QStringLiteral("DrawContextTest.png"));

    EXPECT_EQ(img.pixel(25, 25), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(55, 25), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(70, 10), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(70, 25), qRgb(255, 255, 255));

    // Upright: the ink's top rows are the wide bar, its bottom rows the stem.
    int firstRow = -1, lastRow = -1;
    for (int y = 0; y < img.height(); ++y) {
        if (darkPixels(img, QRect(120, y, 70, 1)) > 0) {
            lastRow = y;
            if (firstRow < 0)
                firstRow = y;
        }
    }
    ASSERT_GE(firstRow, 0);
    ASSERT_GT(lastRow, firstRow + 10);
    EXPECT_LT(lastRow, ascent + 2);
    const int bar = darkPixels(img, QRect(120, firstRow + 2, 70, 1));
    const int stem = darkPixels(img, QRect(120, lastRow - 2, 70, 1));
    EXPECT_GT(stem, 0);
    EXPECT_GT(bar, 3 * stem);
}
