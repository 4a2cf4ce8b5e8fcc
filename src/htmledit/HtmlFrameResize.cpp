#include "HtmlFrameResize.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace HtmlFrameResize {

namespace {

// The number a specification begins with, as C's atol reads it.
long leadingNumber(const QString &spec)
{
    qsizetype end = 0;
    if (end < spec.size() && (spec[end] == QLatin1Char('-') || spec[end] == QLatin1Char('+')))
        ++end;
    while (end < spec.size() && spec[end].isDigit())
        ++end;
    return spec.left(end).toLong();
}

// "N*"; one that also holds "%" is a percentage, as it is rewritten below.
bool isShare(const QString &spec)
{
    return spec.contains(QLatin1Char('*')) && !spec.contains(QLatin1Char('%'))
           && spec != QLatin1String("*") && leadingNumber(spec) > 0;
}

// One axis (the columns or the rows): its specifications and the size each
// took, rewritten.
QString resizedAxis(const QStringList &specs, const QList<int> &sizes)
{
    // The space the frames take together is what percentages refer to; what
    // is left after the fixed and percentage entries is shared by "N*".
    int available = 0;
    int left = 0;
    // A page may write any number before "*": the shares are counted in
    // floating point, which holds any sum of them without overflowing.
    double shares = 0;
    for (qsizetype i = 0; i < specs.size(); ++i) {
        available += sizes[i];
        if (isShare(specs[i]))
            shares += double(leadingNumber(specs[i]));
        else
            left -= sizes[i];
    }
    left += available;
    QStringList result;
    for (qsizetype i = 0; i < specs.size(); ++i) {
        const QString &spec = specs[i];
        const long size = sizes[i];
        const long number = leadingNumber(spec);
        QString now = spec;
        if (spec.contains(QLatin1Char('%'))) {
            if (available > 0) {
                const long percent = (size * 100 + available / 2) / available;
                if (percent != number)
                    now = QString::number(percent) + QLatin1Char('%');
            }
        } else if (isShare(spec)) {
            const double share =
                left > 0 ? std::floor((double(size) * shares + double(left / 2)) / left) : 0;
            now = QString::number(qlonglong(std::min(share, double(LONG_MAX / 2))))
                  + QLatin1Char('*');
        } else if (!spec.contains(QLatin1Char('*')) && number > 0 && number != size) {
            now = QString::number(size);
        }
        result << now;
    }
    return result.join(QLatin1Char(','));
}

QStringList specsOf(const QString &attribute)
{
    QStringList specs = attribute.split(QLatin1Char(','));
    for (QString &spec : specs)
        spec = spec.trimmed();
    return specs;
}

} // namespace

bool Resized(const Specs &was, const QList<QSize> &frames, Specs *now)
{
    const QStringList cols = specsOf(was.cols);
    const QStringList rows = specsOf(was.rows);
    if (cols.size() * rows.size() != frames.size())
        return false;
    // The first row's frames give the columns' sizes, the first column's
    // frames the rows'.
    QList<int> widths;
    QList<int> heights;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (i < cols.size())
            widths << std::max(0, frames[i].width());
        if (i % cols.size() == 0)
            heights << std::max(0, frames[i].height());
    }
    now->cols = was.cols.isEmpty() ? was.cols : resizedAxis(cols, widths);
    now->rows = was.rows.isEmpty() ? was.rows : resizedAxis(rows, heights);
    return true;
}

} // namespace HtmlFrameResize
