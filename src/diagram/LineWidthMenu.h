#pragma once

#include <QImage>

#include <array>
#include <cstdint>

class MenuBuilder;
class QMenu;
class QWidget;

// The line-width menu (221): ten items, 33341 "No Line" to 33350 "Linewidth
// 4 1/2 points", each showing a sample of its width.
namespace LineWidthMenu {

enum : int {
    MenuId = 221,
    FirstCommand = 33341,
    LastCommand = 33350
};

// The widths in tenths of a point, by command from 33341.
constexpr std::array<int32_t, 10> Widths{-1, 0, 2, 5, 8, 10, 15, 20, 30, 45};

// The width of a command of the menu; false for any other id.
bool WidthOf(int command, int32_t *width);

// The sample of an item: 30 x 15 pixels at 720 units per inch, on light grey
// (RGB 230) for the current width and grey (RGB 192) otherwise; the text
// "No Line" for 33341, else a horizontal line in a solid pen of the width.
QImage Sample(int command, bool current);

// The menu of the resource with the samples as the items' pictures, the
// current width's item checked; the caller owns it.
QMenu *Build(const MenuBuilder &builder, int32_t currentWidth, QWidget *parent);

} // namespace LineWidthMenu
