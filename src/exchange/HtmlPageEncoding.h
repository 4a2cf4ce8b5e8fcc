#pragma once

#include <QByteArray>
#include <QString>

// The encoding of a page's bytes, found as browsers find it: a byte-order
// mark first, then the charset a META element of the head declares (wherever
// in the head it stands, comments skipped), then the bytes themselves (UTF-8
// when they are valid UTF-8, else Windows-1252). A page read in any other
// encoding than the one it is shown in would be written back altered.
struct HtmlPageText
{
    // The encoding the bytes were read in, as iconv names it ("UTF-8",
    // "UTF-16LE", "windows-1252", "ISO-8859-2").
    QByteArray encoding;
    // The page's text in UTF-8, without a byte-order mark; a byte that does
    // not belong to the encoding stands as U+FFFD, as a browser shows it.
    QByteArray utf8;
    // The offset of the first such byte; -1 when every byte was read.
    qsizetype badByte = -1;
};

HtmlPageText DecodeHtmlPage(const QByteArray &bytes);

// Whether every byte of the page belongs to the encoding it is read in, so
// that it can be written back unchanged; else false, with the byte, its
// place and the encoding in *why.
bool HtmlPageReadsWhole(const QByteArray &bytes, QString *why);

// The encoding a charset label stands for as browsers read it in a
// declaration: Latin-1 and ASCII are Windows-1252, a UTF-16 label (which
// bytes that can be read for it cannot be in) is UTF-8; empty for a label
// this system cannot read, which is then ignored.
QByteArray EncodingOfCharsetLabel(const QByteArray &label);

// The page's UTF-8 text with each numeric character reference that the HTML
// parser here would read otherwise than a browser written as the character a
// browser reads: the parser ends an attribute's value at a reference to a
// character it cannot hold ("&#1;", "&#0;", "&#xD800;", "&#;"), losing the
// rest of the value, and reads "&#128;" as a C1 control where a browser reads
// Windows-1252's euro sign. Zero, a surrogate or a number beyond Unicode
// (or a noncharacter the parser cannot hold) stands as U+FFFD, a number of
// Windows-1252's 0x80 to 0x9F as its character, a C0 control as the
// character (in text, a form feed as the space it shows), a reference
// without digits as its text. References in comments, scripts
// and style sheets, which are not read as references, stay as they are.
QByteArray WithReferencesReadAsABrowserReadsThem(const QByteArray &utf8);
