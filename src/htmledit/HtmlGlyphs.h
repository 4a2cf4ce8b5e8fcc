#pragma once

#include <QList>
#include <QString>

// What the editor's surface shows of tags that are otherwise invisible:
// small labels at the beginning (and for some at the end) of elements, and
// dotted outlines of tables without a border. The user chooses them in the
// settings (section "htmlglyphs", one key per glyph, and "Settings" keys
// "ShowGlyphs" and "ShowZeroBorder"); the surface receives them as a style
// sheet of its own that never reaches the saved page.
namespace HtmlGlyphs {

inline const char *Section = "htmlglyphs";
inline const char *SettingsSection = "Settings";
inline const char *ShowGlyphsKey = "ShowGlyphs";
inline const char *ShowZeroBorderKey = "ShowZeroBorder";

struct Glyph
{
    const char *key;      // in section "htmlglyphs"
    const char *selector; // of the element, null where a style sheet cannot draw one
    bool atEnd;
    const char *label;
};
// Every glyph in the order they are applied.
const QList<Glyph> &Glyphs();

// The style sheet for the settings in force. With glyphs shown, a glyph
// key that is missing is written as "1"; a glyph is left out only for "0".
QString StyleSheet(bool showGlyphs);
// The setting "ShowGlyphs" (anything but "0" is on), and writing it.
bool ShowGlyphs();
void SetShowGlyphs(bool show);

} // namespace HtmlGlyphs
