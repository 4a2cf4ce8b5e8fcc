#pragma once

class QWidget;

// Widens a dialog as it is shown so that what its lists, tables and text
// boxes hold can be read: a tree view's narrow columns widened to their texts
// and captions and the view as wide as its columns, a list as wide as its
// longest entry, a text box as wide as its longest line (up to 100
// characters). The dialog never grows past nine tenths of its screen, and
// never shrinks.
void WidenToContents(QWidget *dialog);
