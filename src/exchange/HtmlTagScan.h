#pragma once

#include <QString>

// Reading and rewriting HTML as text, without a parser: one element cut out of
// a page, one attribute of one tag read, replaced, removed or added. Names are
// compared without regard to case, and a name matches only as a whole name: a
// search for "A" never stops at AREA or ABBR. Positions are offsets in the
// text. Comments and script blocks are not skipped.

// The program's own element: its opening text is "<zun:atr", its closing tag
// "</zun:atr>".
QString AtrElementName();

// The "<" of the first tag named `tag` (a whole name) at or after `from`, or -1.
qsizetype FindTagStart(const QString &text, const QString &tag, qsizetype from);
// The ">" that ends the tag whose "<" is at `open`, stepping over quoted
// attribute values; -1 when the tag never ends or a quoted value is open.
qsizetype FindTagEnd(const QString &text, qsizetype open);

// Finds the first element `tag` of the text. Answers the offset of its "<", or
// -1 (leaving `part` as it was) when there is no such element, its opening tag
// does not end or its closing tag is missing. With `whole`, `part` receives
// the element from its "<" through its closing tag; else its content. Nested
// elements of the same name are counted, so an outer TABLE holds the inner
// one. An opening tag may hold complete own elements inside an attribute
// value: its end is the first ">" after the last of them. IMG has no closing
// tag: `whole` gives the opening tag alone, and without it `part` stays.
qsizetype FindHtmlTag(const QString &text, const QString &tag, QString &part, bool whole);

// What GetSetTagAttr found of the attribute.
enum class TagAttrState {
    Absent,    // no such attribute, or no such tag, or an empty tag text
    Found,     // the attribute stands in the tag (with or without a value)
    Malformed, // a quoted value (or a "javascript:" value) before or of it never ends
};

// Reads, replaces, removes or adds the attribute `atrName` of the tag
// `tagName` in `tagText` (the text of one opening tag; tagName may be the local
// part of a prefixed name, "atr" for the own element). Answers the old value
// without its quotes, or an empty text when the attribute is absent or the tag
// malformed; *state (when given) says which.
//
// Values are read by their first character: a double quote or an apostrophe
// runs to the next one; a value beginning with "javascript:" runs through the
// first ");"; another value runs to the first white space or ">". An attribute
// without "=" (NOWRAP) has an empty value. For HREF, SRC and BACKGROUND every
// "%20" of the old value and of `newValue` (which is changed) becomes a blank.
//
// With `remove` a found attribute is cut out together with the blanks before
// it. Else a non-empty `newValue` replaces the old value and its quotes
// exactly as given (the caller writes the quotes it wants), or, when the
// attribute is absent, " " + atrName + "=" + newValue is added before the
// tag's closing ">" (or "/>"). A malformed tag is never changed.
QString GetSetTagAttr(QString &tagText, const QString &tagName, const QString &atrName,
                      QString &newValue, bool remove, TagAttrState *state = nullptr);

// Reading only.
QString GetTagAttr(const QString &tagText, const QString &tagName, const QString &atrName,
                   TagAttrState *state = nullptr);
