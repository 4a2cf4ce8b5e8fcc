#pragma once

class QFont;
class QImage;
class QPainter;
class QTextCharFormat;
class QWidget;

// Fills a rich-text character format from a font: face, size, bold (weight
// 700 and above), italic, underline and strike-out, each set or cleared as the
// font has it, and the family hint for fonts missing on this machine.
void LogFontToCharFormat(const QFont &font, QTextCharFormat &format);

// Paints the first 16-pixel-wide image of a strip of images, magenta taken as
// transparent, at the place of the dialog's control (painter on the dialog).
// Nothing is drawn when there is no such control or the strip is empty.
void DrawIconAtDlgItem(QPainter &painter, const QWidget *dialog, int controlId,
                       const QImage &strip);
