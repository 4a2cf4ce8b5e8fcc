#include "HtmlGlyphs.h"

#include <Settings.h>

namespace HtmlGlyphs {

namespace {

// A label is a run of text in its element's line, kept whole, not a box of
// its own: the engine lays each inline block out as a small page of its
// own, which cost some 4 KB a label (90 MB for the 20 000 labels of a long
// page of paragraphs, as much again in a second view of it). A link's
// underline runs under its label: the engine draws a link's underline
// through every run of text inside it, whatever the run's own decoration,
// and only a box of the label's own would stop it.
const char *const LabelStyle =
    "font: normal normal 9px/11px sans-serif; color: #303030; background: #fff8c0;"
    " border: 1px solid #a0a0a0; padding: 0 2px; margin: 0 1px;"
    " vertical-align: baseline; white-space: nowrap;";

QString label(const Glyph &glyph)
{
    return QStringLiteral("%1::%2 { content: \"%3\"; %4 }\n")
        .arg(QString::fromLatin1(glyph.selector),
             glyph.atEnd ? QStringLiteral("after") : QStringLiteral("before"),
             QString::fromLatin1(glyph.label), QString::fromLatin1(LabelStyle));
}

} // namespace

const QList<Glyph> &Glyphs()
{
    // Line breaks and comments take no generated content: a style sheet
    // cannot show them.
    static const QList<Glyph> glyphs = {
        {"A", "a", false, "A"},
        {"BR", nullptr, false, "BR"},
        {"COMMENT", nullptr, false, "!--"},
        {"H1", "h1", false, "H1"},
        {"H2", "h2", false, "H2"},
        {"H3", "h3", false, "H3"},
        {"H4", "h4", false, "H4"},
        {"H5", "h5", false, "H5"},
        {"H6", "h6", false, "H6"},
        {"P", "p", false, "P"},
        {"/P", "p", true, "/P"},
        {"STYLE", "body style", false, "STYLE"},
        {"SCRIPT", "body script", false, "SCRIPT"},
        {"TABLE", "table", false, "TABLE"},
        {"MAP", "map", false, "MAP"},
        {"zun:atr", "zun\\:atr", false, "ATR"},
        {"/zun:atr", "zun\\:atr", true, "/ATR"},
    };
    return glyphs;
}

QString StyleSheet(bool showGlyphs)
{
    QString sheet;
    if (showGlyphs) {
        const QString section = QString::fromLatin1(Section);
        bool hidden = false; // scripts and style sheets are shown as their glyph only
        for (const Glyph &glyph : Glyphs()) {
            const QString key = QString::fromLatin1(glyph.key);
            if (!Settings::ProfileEntryExists(section, key))
                Settings::WriteProfileString(section, key, QStringLiteral("1"));
            if (Settings::GetProfileString(section, key) == QLatin1String("0") || !glyph.selector)
                continue;
            sheet += label(glyph);
            if (!hidden
                && (qstrcmp(glyph.key, "STYLE") == 0 || qstrcmp(glyph.key, "SCRIPT") == 0)) {
                hidden = true;
                sheet +=
                    QStringLiteral("body script, body style { display: inline; font-size: 0; }\n");
            }
        }
    }
    if (Settings::GetProfileString(QString::fromLatin1(SettingsSection),
                                   QString::fromLatin1(ShowZeroBorderKey))
        != QLatin1String("0")) {
        sheet +=
            QStringLiteral("table[border=\"0\"], table:not([border]), table[border=\"0\"] td,"
                           " table:not([border]) td, table[border=\"0\"] th, table:not([border]) th"
                           " { outline: 1px dotted #909090; outline-offset: -1px; }\n");
    }
    // An empty cell (as a new table's are) is as tall as a line, so that a
    // click can put the caret into it; the page itself keeps it empty.
    sheet += QStringLiteral("td:empty, th:empty { height: 1.2em; min-width: 1.2em; }\n");
    // The labels and outlines are the editor's, not the page's: a print or
    // its preview shows the page without them, and without the caret.
    return QStringLiteral("@media screen {\n") + sheet
           + QStringLiteral("}\n@media print {\n* { caret-color: transparent !important; }\n}\n");
}

bool ShowGlyphs()
{
    return Settings::GetProfileString(QString::fromLatin1(SettingsSection),
                                      QString::fromLatin1(ShowGlyphsKey))
           != QLatin1String("0");
}

void SetShowGlyphs(bool show)
{
    Settings::WriteProfileString(QString::fromLatin1(SettingsSection),
                                 QString::fromLatin1(ShowGlyphsKey),
                                 show ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace HtmlGlyphs
