#include "TreeIcons.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace TreeIcons {

QIcon icon(int image)
{
    if (image <= 0)
        return QIcon();
    static QHash<int, QIcon> cache;
    const auto found = cache.constFind(image);
    if (found != cache.cend())
        return found.value();
    // A rounded square in a colour of its own per number (the golden angle
    // spreads neighbouring numbers far apart on the colour wheel).
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = QColor::fromHsv((image * 137) % 360, 140, 220);
    painter.setPen(fill.darker(160));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    painter.end();
    const QIcon made(pixmap);
    cache.insert(image, made);
    return made;
}

} // namespace TreeIcons
