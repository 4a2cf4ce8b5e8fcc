/*
 * Maps the menu's command ids to widths and draws a picture of each width for its item. Build()
 * takes the popup from the builder, finds the width of each action through WidthOf() and gives
 * those that have one a picture from Sample(), which makes the same lookup.
 */
#include "LineWidthMenu.h"

#include "DcMapping.h"
#include "DcPainterDevice.h"
#include "DrawContext.h"
#include "CommandRouter.h"
#include "MenuBuilder.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace LineWidthMenu {

bool WidthOf(int command, int32_t *width)
{
    if (command < FirstCommand || command > LastCommand)
        return false;
    *width = Widths[size_t(command - FirstCommand)];
    return true;
}

QImage Sample(int command, bool current)
{
    QImage image(30, 15, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(current ? QColor(230, 230, 230) : QColor(192, 192, 192));
    int32_t width = 0;
    if (!WidthOf(command, &width))
        return image;
    QPainter painter(&image);
    if (width < 0) {
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("No Line"));
        return image;
    }
    // 96 pixels stand for 720 units, 7.5 units a pixel: the line runs from x 15 to x 210 at y 56,
    // and a width of 45 comes out 6 pixels thick.
    DcPainterDevice device(&painter, 96, 96);
    DrawContext dc(&device);
    DcMapping mapping;
    mapping.setViewportExt(Size(96, 96));
    mapping.setWindowExt(Size(720, 720));
    dc.setMapping(mapping);
    const DcPen old = dc.selectPen(DcPen(DcPen::Solid, width, 0x000000));
    const int y = 15 * 720 / 96 / 2;
    dc.moveTo(Point(2 * 720 / 96, y));
    dc.lineTo(Point(28 * 720 / 96, y));
    dc.selectPen(old);
    return image;
}

QMenu *Build(const MenuBuilder &builder, int32_t currentWidth, QWidget *parent)
{
    QList<QMenu *> popups = builder.buildMenuBar(MenuId, parent);
    if (popups.isEmpty())
        return nullptr;
    QMenu *menu = popups.takeFirst();
    // takeFirst() has already removed the returned menu from the list, so this deletes just the
    // others.
    qDeleteAll(popups);
    for (QAction *action : menu->actions()) {
        const int command = CommandRouter::commandIdOf(action);
        int32_t width = 0;
        if (!WidthOf(command, &width))
            continue;
        action->setIcon(QIcon(QPixmap::fromImage(Sample(command, width == currentWidth))));
        action->setIconVisibleInMenu(true);
        action->setCheckable(true);
        // The widths in the table all differ, so one item at most is checked, and none when the
        // current width is not in the table.
        action->setChecked(width == currentWidth);
    }
    return menu;
}

} // namespace LineWidthMenu
