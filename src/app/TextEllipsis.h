#pragma once

#include <QString>

class DrawContext;
class QFont;

// Shortening texts and paths with "..." to a width. Texts are measured in the
// drawing context's selected font and units; margin is added to every extent.

// False (text unchanged) when the text is empty or fits. Otherwise the text
// becomes its longest leading part, at least one character shorter, that fits
// together with "...", followed by "..."; when no part fits, only the first
// character stays, without "...". True.
bool EllipsizeText(DrawContext &dc, QString *text, int width, int margin);

// The text itself when it is empty or fits; otherwise its longest leading part
// that fits with "..." (at least its first character), always followed by
// "...". Callers compare the result with their text to see whether it was cut.
QString EllipsizeTextBuf(DrawContext &dc, const QString &text, int width, int margin);

// Shortens an absolute path to fit a width in the given font (in that font's
// pixels): the root ("/", or a drive such as "c:\") stays, and whole folders
// after it are replaced by "..." one by one from the left until the path fits.
// False, with the path unchanged, when it fits already, is not absolute, or
// does not fit even with every folder dropped.
bool EllipsizePath(QString *path, int width, const QFont &font, int margin);
