#pragma once

#include <QString>

// A width or height of a table or cell as the palette's pages show it: a
// number and its unit ("Pixels" or "Percent"), and what committing the
// number or the unit makes of the value in the document.
namespace HtmlSizeField {

struct Shown
{
    QString number;
    QString unit; // empty with an empty number
};
// "80%" shows 80 "Percent", "200px" and "200" show 200 "Pixels".
Shown Show(const QString &value);

struct Change
{
    enum Kind {
        None,   // nothing to write
        Remove, // the size goes
        Set,    // the size becomes `value`
    } kind = None;
    QString value;
    // A size that was not there is given in pixels: the unit box says so.
    bool newInPixels = false;
};
// The number field (or the unit box when `unitBox`) commits `text` over a
// size whose value in the document is `current`; `pixelSuffix` writes pixel
// sizes with "px" (as a style does). A number field takes a positive
// whole number only.
Change Commit(const QString &current, bool unitBox, const QString &text, bool pixelSuffix);

} // namespace HtmlSizeField
