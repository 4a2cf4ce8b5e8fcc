#pragma once

#include <QByteArray>
#include <QString>

class HtmlDocument;

// Writes an edited HTML document back over its file. The new text goes to a
// temporary file beside it that takes the file's place only when it is
// complete, so the old file stays whole through every failure and no backup
// is left behind. False with the reason in *error: "Save Failed! - 1" for a
// path without a file extension, the system's text and " (" + path + ")" when
// the file is not there or cannot be written.
bool SaveHtmlFile(const QString &path, const QByteArray &html, QString *error);

// Writes a page's tree back over the file it was read from. A tree that
// reads as the file's own (nothing changed) leaves the file's bytes as they
// are: the serialiser would change the case of its tags and its line ends.
// A changed page is written with the line ends most of the file's lines have.
bool SaveHtmlPage(const QString &path, const HtmlDocument &page, QString *error);
