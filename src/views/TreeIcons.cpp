#include "TreeIcons.h"

#include <QColor>
#include <QFile>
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
    // Our picture of the type's image number (the number stored is one less).
    const QString own = QStringLiteral(":/icons/types/%1.svg").arg(image - 1);
    if (QFile::exists(own)) {
        const QIcon made(own);
        cache.insert(image, made);
        return made;
    }
    // A number without a picture: a rounded square in a colour of its own
    // (the golden angle spreads neighbouring numbers far apart on the wheel).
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
