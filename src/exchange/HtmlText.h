#pragma once

#include "HtmlEscape.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// Small conversions of plain text for HTML and XML output and back. None keeps
// state. HtmlEscape (the app layer's) belongs to the same family.

// The inverse of HtmlEscape for attribute values read back from a page: the
// five entities HtmlEscape writes, "&apos;", and decimal or hexadecimal
// character references. Anything else, a bare "&" included, stays as it is.
QString HtmlUnescape(const QString &text);

// One attribute as XML and HTML write it: a blank, the name, "=" and the
// escaped value in double quotes.
QString XmlAttr(const QString &name, const QString &value);

// Every "%20" becomes one blank; no other percent sequence is decoded. Answers
// the number of replacements.
int UrlDecodeSpaces(QString &text);
// Every blank becomes "%20". Answers the number of replacements.
int UrlEncodeSpaces(QString &text);

// The text as a JavaScript string in single quotes, fit to stand inside an
// HTML attribute or a SCRIPT element too: backslash, quotes, "<", ">", "&" and
// control characters are written as \uXXXX.
QString JsStringLiteral(const QString &text);

// Drops a leading XML prologue: when the text begins with "<?xml" (any case),
// everything through the first ">" after it. A text that does not begin so
// (a blank before the prologue included), or whose prologue never ends, stays.
void StripXmlProlog(QString &text);

// UTF-8 bytes to 8-bit text with character references. Bytes below 0xC0 are
// copied as they are (a single-byte quote, ampersand or angle bracket too, and
// a stray continuation byte); a multi-byte sequence becomes "&quot;", "&amp;",
// "&lt;", "&gt;", "&nbsp;" for 160, or "&#N;" with its decimal code point.
// A sequence cut off by the end of the run, one whose continuation bytes are
// missing, an over-long form, a surrogate or a value beyond U+10FFFF becomes
// "&#65533;"; nothing is read past `length`. A length of 0 or less gives an
// empty text.
QByteArray Utf8ToHtmlEntities(const char *bytes, qsizetype length);

// A colour text "#RRGGBB" to a colour value with red in the low byte, then
// green, then blue. Every "#" is dropped and the last six characters are read
// as red, green and blue pairs; an empty text, fewer than six characters or
// one that is not hexadecimal gives 0.
uint32_t HtmlColorToRgb(const QString &text);
// A colour value (red in the low byte; the high byte is ignored) as "#RRGGBB"
// with six upper-case hexadecimal digits.
QString RgbToHtmlColor(uint32_t rgb);
