// The geometry and painting of a matrix: the cells with their relation
// characters, the row headers at the left, the slanted column headers above
// and the corner with the two type names. Screen, print and pictures share it.

#include "CMatObj.h"

#include "CDiagRelCol.h"

#include "CDictObj.h"
#include "CObjType.h"

#include "TextEllipsis.h"

#include "DcTextLayout.h"
#include "DrawContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr ColorRef White = MakeColorRef(255, 255, 255);
constexpr ColorRef Black = MakeColorRef(0, 0, 0);
constexpr ColorRef Grey = MakeColorRef(192, 192, 192);
constexpr ColorRef LightGrey = MakeColorRef(224, 224, 224);
constexpr ColorRef ButtonShadow = MakeColorRef(128, 128, 128);
constexpr ColorRef ButtonHighlight = MakeColorRef(255, 255, 255);

// The text of a header: the display name, or the object's text 108.
QString headerText(const CDiagRelCol *symbol, bool showName)
{
    const auto *obj = dynamic_cast<const CDictObj *>(symbol->GetShownElement());
    if (!obj)
        return QString();
    return showName ? obj->GetDisplayName(3) : obj->seldomText(CDictObj::Text108);
}

// A 3-D button edge around a polygon given clockwise from its top-left:
// raised shows the highlight on the upper and left edges, pressed the shadow.
void buttonEdges(DrawContext &dc, const std::array<Point, 4> &p, bool pressed)
{
    const DcPen upper(DcPen::Solid, 1, pressed ? ButtonShadow : ButtonHighlight);
    const DcPen lower(DcPen::Solid, 1, pressed ? ButtonHighlight : ButtonShadow);
    dc.selectPen(upper);
    dc.moveTo(p[3]);
    dc.lineTo(p[0]);
    dc.lineTo(p[1]);
    dc.selectPen(lower);
    dc.lineTo(p[2]);
    dc.lineTo(p[3]);
}
} // namespace

Rect CMatObj::CellRect(int row, int column) const
{
    const int left = m_extent.left + m_widthFirstCol + column * m_colWidth;
    const int top = m_extent.top - m_heightFirstRow - row * m_rowHeight;
    return Rect(left, top, left + m_colWidth, top - m_rowHeight);
}

Rect CMatObj::RowHeaderRect(int row, int anchorX) const
{
    const int top = m_extent.top - m_heightFirstRow - row * m_rowHeight;
    return Rect(anchorX, top, anchorX + m_widthFirstCol, top - m_rowHeight);
}

std::array<Point, 4> CMatObj::ColumnHeaderPolygon(int column, int anchorX, int anchorY) const
{
    const int topX = anchorX + m_startFirstCol + column * m_colWidth;
    const int bottomX = anchorX + m_widthFirstCol + column * m_colWidth;
    const int bottomY = anchorY - m_heightFirstRow;
    return {Point(topX, anchorY), Point(topX + m_colWidth, anchorY),
            Point(bottomX + m_colWidth, bottomY), Point(bottomX, bottomY)};
}

int CMatObj::HeaderAngle() const
{
    const int run = m_widthFirstCol - m_startFirstCol;
    if (run == 0)
        return 900;
    return int(
        std::lround(std::atan(double(m_heightFirstRow) / double(run)) * 1800.0 / std::numbers::pi));
}

std::array<DcFont, 4> CMatObj::Fonts() const
{
    std::array<DcFont, 4> fonts;
    for (int i = 0; i < 4; ++i) {
        DcFont &f = fonts[size_t(i)];
        f = DcFont(QStringLiteral("Arial"), -100, i % 2 ? DcFont::Bold : DcFont::Normal);
        f.charSet = 1;
        if (i >= 2) {
            // The texts run down along the slanted strips, so that they read
            // from the top of a header towards its column.
            f.escapement = -HeaderAngle();
            f.orientation = f.escapement;
        }
    }
    return fonts;
}

Rect CMatObj::GetBoundRect() const
{
    return Rect(m_extent.left - 25, m_extent.top + 25, m_extent.right + 25, m_extent.bottom - 26);
}

int CMatObj::PixelsToLength(const DrawContext &dc, int pixels)
{
    const int length = std::abs(dc.mapping().sizeToLogical(Size(pixels, pixels)).cx);
    return std::max(1, length);
}

void CMatObj::Draw(DrawContext &dc, const Rect &clear, const ViewState *view) const
{
    dc.save();
    const int p1 = PixelsToLength(dc, 1);
    const int p2 = PixelsToLength(dc, 2);
    dc.fillRect(clear, DcBrush::solid(White));
    const DcBrush grey = DcBrush::solid(Grey);
    const DcPen gridPen(DcPen::Solid, 1, Grey);
    const DcPen stripPen(DcPen::Solid, 1, LightGrey);
    const DcPen thickPen(DcPen::Solid, p2, Black);
    const uint32_t align = dc.textAlign();
    const std::array<DcFont, 4> fonts = Fonts();
    dc.setBkMode(DcBkMode::Transparent);
    dc.setTextColor(Black);
    dc.selectFont(fonts[0]);
    const DcTextMetrics metrics = dc.textMetrics();
    const int halfChar = std::max(1, metrics.averageCharWidth / 2);
    const int inset = std::max(0, (m_rowHeight - std::abs(metrics.height)) / 2);

    const std::vector<CDiagRelCol *> rowList = rows();
    const std::vector<CDiagRelCol *> colList = columns();
    const int curRow = view ? view->currentRow : -1;
    const int curCol = view ? view->currentColumn : -1;

    // Cells.
    dc.setTextAlign(DcTextAlign::Center | DcTextAlign::Top);
    for (int i = 0; i < int(rowList.size()); ++i) {
        const auto *rowObj = dynamic_cast<const CDictObj *>(rowList[size_t(i)]->GetShownElement());
        for (int j = 0; j < int(colList.size()); ++j) {
            const Rect cell = CellRect(i, j);
            const bool current =
                view
                && ((curCol == j && (curRow == i || curRow < 0)) || (curCol < 0 && curRow == i));
            if (current) {
                dc.selectPen(thickPen);
                dc.selectBrush(DcBrush::null());
                dc.rectangle(Rect(cell.left + p1, cell.top - p1, cell.right, cell.bottom));
            } else {
                dc.selectPen(gridPen);
                dc.moveTo(Point(cell.right, cell.top));
                dc.lineTo(Point(cell.right, cell.bottom));
                dc.lineTo(Point(cell.left, cell.bottom));
            }
            const auto *colObj =
                dynamic_cast<const CDictObj *>(colList[size_t(j)]->GetShownElement());
            QStringList lines;
            GetCellLines(lines, colObj, rowObj, 0);
            if (lines.isEmpty())
                continue;
            const int n = int(lines.size());
            const int strip = std::max(1, m_colWidth / n - 1);
            for (int k = 0; k < n; ++k) {
                const int x = cell.left + k * strip;
                dc.textOut(Point(x + strip / 2, cell.top - inset), lines[k].left(1));
                if (k > 0) {
                    dc.selectPen(stripPen);
                    dc.moveTo(Point(x, cell.top - p1));
                    dc.lineTo(Point(x, cell.bottom));
                }
            }
        }
    }

    // The headers stay at the window's left and top edges while it scrolls.
    const Point anchor = view ? view->anchor : m_extent.topLeft();
    const int ax = std::max(anchor.x, m_extent.left);
    const int ay = std::min(anchor.y, m_extent.top);

    // Row headers.
    dc.selectBrush(grey);
    for (int i = 0; i < int(rowList.size()); ++i) {
        const Rect r = RowHeaderRect(i, ax);
        dc.fillRect(Rect(r.left, r.top, r.right, r.bottom), grey);
        buttonEdges(dc,
                    {Point(r.left, r.top), Point(r.right - p1, r.top),
                     Point(r.right - p1, r.bottom + p1), Point(r.left, r.bottom + p1)},
                    i == curRow);
        dc.selectFont(fonts[i == curRow ? 1 : 0]);
        QString text = headerText(rowList[size_t(i)], m_flags & 2);
        EllipsizeText(dc, &text, m_widthFirstCol, 2 * halfChar);
        dc.setTextAlign(align);
        dc.textOut(Point(r.left + halfChar, r.top - inset), text);
    }

    // Column headers: a grey band of slanted strips.
    const int n = int(colList.size());
    const std::array<Point, 4> band = {
        Point(ax + m_startFirstCol, ay), Point(ax + m_startFirstCol + n * m_colWidth, ay),
        Point(ax + m_widthFirstCol + n * m_colWidth, ay - m_heightFirstRow),
        Point(ax + m_widthFirstCol, ay - m_heightFirstRow)};
    // Above the cells, left of the band and right of it, the paper is white.
    dc.fillRect(Rect(ax, ay, std::max(ax + m_widthFirstCol + n * m_colWidth, m_extent.right),
                     ay - m_heightFirstRow),
                DcBrush::solid(White));
    if (n > 0) {
        dc.selectPen(DcPen::null());
        dc.selectBrush(grey);
        dc.polygon(band);
    }
    const int slantLength =
        int(std::hypot(double(m_heightFirstRow), double(m_widthFirstCol - m_startFirstCol)));
    // A point `along` units down the slant from `from`, moved `across` units
    // to the slant's upper side (negative: the lower side).
    const double angle = double(HeaderAngle()) * std::numbers::pi / 1800.0;
    const auto alongSlant = [angle](const Point &from, int along, int across) {
        const double c = std::cos(angle);
        const double sn = std::sin(angle);
        return Point(int(std::lround(from.x + c * along + sn * across)),
                     int(std::lround(from.y - sn * along + c * across)));
    };
    // A header text starts far enough down its strip that its upper corner,
    // which stands out across the slant, stays below the band's top edge.
    const int textHeight = std::abs(metrics.height);
    const double slantSine = std::max(0.1, std::sin(angle));
    const int lead = std::max(
        2 * halfChar, int(std::ceil((std::cos(angle) * textHeight / 2 + halfChar) / slantSine)));
    dc.setTextAlign(DcTextAlign::Left | DcTextAlign::Bottom);
    for (int j = 0; j < n; ++j) {
        const std::array<Point, 4> strip = ColumnHeaderPolygon(j, ax, ay);
        buttonEdges(dc, strip, j == curCol);
        dc.selectFont(fonts[j == curCol ? 3 : 2]);
        QString text = headerText(colList[size_t(j)], m_flags & 1);
        EllipsizeText(dc, &text, std::max(1, slantLength - lead + 2 * halfChar), 2 * halfChar);
        // Along the strip's middle line, from its upper end down, with the
        // text centred on that line.
        const Point top(strip[0].x + m_colWidth / 2, strip[0].y);
        dc.textOut(alongSlant(top, lead, -textHeight / 2), text);
    }

    // Corner: the two type names, the column type's beside the first slanted
    // edge and the row type's just above the first row.
    if (m_colType) {
        dc.selectFont(fonts[2]);
        QString text = m_colType->m_namePl;
        EllipsizeText(dc, &text, slantLength, 2 * halfChar);
        dc.setTextAlign(DcTextAlign::Left | DcTextAlign::Bottom);
        const Point edge(ax + m_startFirstCol, ay);
        dc.textOut(alongSlant(edge, 6 * halfChar, -3 * std::abs(metrics.height) / 2), text);
    }
    if (m_rowType) {
        dc.selectFont(fonts[0]);
        QString text = m_rowType->m_namePl;
        EllipsizeText(dc, &text, std::max(1, m_widthFirstCol - m_startFirstCol), 2 * halfChar);
        dc.setTextAlign(DcTextAlign::Left | DcTextAlign::Bottom);
        dc.textOut(Point(ax + halfChar, ay - m_heightFirstRow + p2), text);
    }
    dc.setTextAlign(align);
    dc.restore();
}
