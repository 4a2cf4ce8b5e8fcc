#pragma once

#include <HtmlElement.h>

#include <QList>
#include <QString>
#include <QStringList>

// File references of content that moves into a page (inserted, pasted,
// dropped): the BACKGROUND of any element, the HREF of A, AREA and LINK and
// the SRC of IMG and INPUT, on the elements given and all their descendants.
// References are written relative to the page's folder with "/" separators
// and blanks as "%20". A reference with another scheme than "file" (a web
// address, "mailto:", a script) is never changed.

// A reference as the user reads it, blanks for "%20", and as a page holds
// it, "%20" for blanks.
QString ShownReference(QString written);
QString WrittenReference(QString shown);

// The scheme of a reference in lower case ("http", "file", "mailto"), empty
// for a plain path. A Windows drive ("c:\x") is no scheme.
QString ReferenceScheme(const QString &reference);

// Rewrites every "file:" reference of the elements relative to `folder`, the
// receiving page's folder, unless its absolute form is in `keep`. A link into
// the receiving page itself (`fileName`) keeps only its "#" part. Answers how
// many references were rewritten.
int RewriteFileReferences(const QList<HtmlElement> &elements, const QString &folder,
                          const QString &fileName, const QStringList &keep = QStringList());

// Writes every plain reference of the elements, relative to `folder`, as an
// absolute "file:" reference, for a program that does not know the folder;
// links within a page ("#x") and references with a scheme stay. Answers how
// many were rewritten.
int AbsoluteFileReferences(const QList<HtmlElement> &elements, const QString &folder);

// The absolute "file://" form of every reference the elements carry with a
// scheme, for RewriteFileReferences' keep list.
QStringList SchemeReferences(const QList<HtmlElement> &elements, const QString &folder);

// Where the references of content that moves from one page into another go.
struct ReferenceMove
{
    // The folder its plain references are relative to now; empty when that
    // is not known (content from another program): they stay as written.
    QString fromFolder;
    // The receiving page's folder and file name.
    QString toFolder;
    QString fileName;
    // Absolute forms of references the author wrote with a scheme: they stay
    // as written (SchemeReferences).
    QStringList keep;
    // A reference to a file outside this folder (the site's root) stays
    // absolute, as a "file:" reference; empty: no bound.
    QString root;
};
// Rewrites the file references of the elements (plain ones and "file:" ones)
// relative to the receiving page; references of other schemes, links within
// a page ("#x") and those in `keep` stay. Answers how many references to files
// outside the root were written as absolute "file:" references instead.
int MoveReferences(const QList<HtmlElement> &elements, const ReferenceMove &move);

// Makes the references of the element (for an own element: of its pictures
// and maps), written relative to `fromFolder` or as "file:" references,
// relative to `toFolder` instead. References that cannot be made relative
// stay as they are.
void MakeRelativeObj(const HtmlElement &element, const QString &fromFolder,
                     const QString &toFolder);
