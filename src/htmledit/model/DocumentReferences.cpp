/*
 * Rewrites file references in element trees through one shared walk. Each public function that
 * changes or collects references supplies a visitor, and visitTree hands it the references and
 * writes back those it changed. Visitors work on the decoded path, with "%20" as blanks, and
 * encode it again on the way out; a reference they leave alone is returned in its original
 * spelling. To go from one folder to another, a path is first made absolute and then relative to
 * the receiving folder.
 */
#include "DocumentReferences.h"

#include <HtmlText.h>
#include <SitePaths.h>

#include <PathUtil.h>

#include <QRegularExpression>

#include <functional>

namespace {

// The reference attributes an element of that tag carries.
QStringList referenceAttributes(const QString &tag)
{
    QStringList names{QStringLiteral("background")};
    // The comparison minds case, so tag names are expected in capitals here.
    if (tag == QLatin1String("A") || tag == QLatin1String("AREA") || tag == QLatin1String("LINK"))
        names << QStringLiteral("href");
    if (tag == QLatin1String("IMG") || tag == QLatin1String("INPUT"))
        names << QStringLiteral("src");
    return names;
}

// Calls `visit` for each reference of the element and its descendants, the
// descendants first; `visit` answers the new text or the old one.
using Visitor = std::function<QString(const QString &attribute, const QString &reference)>;

void visitTree(HtmlElement element, const Visitor &visit)
{
    for (const HtmlElement &child : element.children())
        visitTree(child, visit);
    for (const QString &name : referenceAttributes(element.tagName())) {
        const QString reference = element.attribute(name);
        if (reference.isEmpty())
            continue;
        const QString changed = visit(name, reference);
        // An attribute is set only when its text really changes, so a visitor can also be used
        // just for reading.
        if (changed != reference)
            element.setAttribute(name, changed);
    }
}

// The path of a reference: the scheme cut off, "%20" decoded.
QString pathOf(const QString &reference, QString *scheme)
{
    // Blanks are decoded before the scheme is taken, and the scheme is cut from the path only when
    // there is one; a plain path comes back whole with `scheme` empty.
    QString path = ShownReference(reference);
    *scheme = ReferenceScheme(path);
    if (!scheme->isEmpty())
        CutUrlScheme(&path);
    return path;
}

QString absoluteFileUrl(QString path, const QString &folder)
{
    if (!path.startsWith(QLatin1Char('/')))
        MakeAbsolutePath(&path, folder, false);
    return QStringLiteral("file://") + path;
}

} // namespace

QString ReferenceScheme(const QString &reference)
{
    // The pattern asks for at least two characters before the colon, which is what keeps a drive
    // letter from counting as a scheme, while "MAILTO:x" gives "mailto".
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(reference.trimmed());
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

int AbsoluteFileReferences(const QList<HtmlElement> &elements, const QString &folder)
{
    int rewritten = 0;
    const Visitor visit = [&](const QString &, const QString &reference) {
        if (reference.startsWith(QLatin1Char('#')) || !ReferenceScheme(reference).isEmpty())
            return reference;
        ++rewritten;
        return WrittenReference(absoluteFileUrl(ShownReference(reference), folder));
    };
    for (const HtmlElement &element : elements)
        visitTree(element, visit);
    return rewritten;
}

int RewriteFileReferences(const QList<HtmlElement> &elements, const QString &folder,
                          const QString &fileName, const QStringList &keep)
{
    int rewritten = 0;
    const Visitor visit = [&](const QString &attribute, const QString &reference) {
        QString scheme;
        QString path = pathOf(reference, &scheme);
        if (scheme != QLatin1String("file"))
            return reference;
        // The check against `keep` must come before the path is made relative, because the list
        // holds absolute forms.
        bool change = !keep.contains(absoluteFileUrl(path, folder), Qt::CaseInsensitive);
        MakeRelativePath(&path, folder);
        if (attribute == QLatin1String("href") && path.contains(QLatin1Char('#'))
            && !fileName.isEmpty() && path.startsWith(fileName, Qt::CaseInsensitive)) {
            path = path.mid(fileName.size());
            change = true;
        }
        if (!change)
            return reference;
        ++rewritten;
        return WrittenReference(path);
    };
    for (const HtmlElement &element : elements)
        visitTree(element, visit);
    return rewritten;
}

QStringList SchemeReferences(const QList<HtmlElement> &elements, const QString &folder)
{
    QStringList found;
    // This visitor returns each reference as it came, so the walk collects without changing the
    // elements. References with "file" are brought to the form that the keep checks compare with;
    // others are listed as written.
    const Visitor visit = [&](const QString &, const QString &reference) {
        QString scheme;
        const QString path = pathOf(reference, &scheme);
        if (!scheme.isEmpty())
            found << (scheme == QLatin1String("file") ? absoluteFileUrl(path, folder) : reference);
        return reference;
    };
    for (const HtmlElement &element : elements)
        visitTree(element, visit);
    return found;
}

int MoveReferences(const QList<HtmlElement> &elements, const ReferenceMove &move)
{
    int outside = 0;
    const Visitor visit = [&](const QString &attribute, const QString &reference) {
        QString scheme;
        QString path = pathOf(reference, &scheme);
        if (!scheme.isEmpty() && scheme != QLatin1String("file"))
            return reference;
        if (scheme.isEmpty() && path.startsWith(QLatin1Char('#')))
            return reference;
        // Only plain relative paths need the old folder. A plain path from "/" is absolute
        // already, and `keep` is asked only for references written with a scheme.
        if (scheme.isEmpty() && !path.startsWith(QLatin1Char('/'))) {
            if (move.fromFolder.isEmpty())
                return reference;
            MakeAbsolutePath(&path, move.fromFolder, false);
        } else if (!scheme.isEmpty()
                   && move.keep.contains(absoluteFileUrl(path, move.toFolder),
                                         Qt::CaseInsensitive)) {
            return reference;
        }
        // The "#" and "?" parts are cut for the root test alone: "/site/a.htm?x=1#top" is tested
        // as "/site/a.htm", while `path` keeps them for the text that is written.
        const QString file = path.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
        if (!move.root.isEmpty() && !PathIsWithin(file, move.root)) {
            // The path is absolute at this point, so the prefix alone makes it a "file:" reference
            // that still works from the receiving folder.
            ++outside;
            return WrittenReference(QStringLiteral("file://") + path);
        }
        MakeRelativePath(&path, move.toFolder);
        // A link into the receiving page shrinks to its anchor: with the file name "a.htm",
        // "a.htm#top" becomes "#top". The "#" has to follow the name directly, so "a.html#top" is
        // not mistaken for it.
        if (attribute == QLatin1String("href") && path.contains(QLatin1Char('#'))
            && !move.fileName.isEmpty() && path.startsWith(move.fileName, Qt::CaseInsensitive)
            && path.at(move.fileName.size()) == QLatin1Char('#'))
            path = path.mid(move.fileName.size());
        return WrittenReference(path);
    };
    for (const HtmlElement &element : elements)
        visitTree(element, visit);
    return outside;
}

void MakeRelativeObj(const HtmlElement &element, const QString &fromFolder, const QString &toFolder)
{
    if (element.isNull())
        return;
    const Visitor visit = [&](const QString &, const QString &reference) {
        QString scheme;
        QString path = pathOf(reference, &scheme);
        if (!scheme.isEmpty() && scheme != QLatin1String("file"))
            return reference;
        if (scheme.isEmpty() && !path.startsWith(QLatin1Char('/')))
            MakeAbsolutePath(&path, fromFolder, false);
        // When no relative path can be made, the original text goes back, not the absolute path
        // worked out above.
        if (!MakeRelativePath(&path, toFolder))
            return reference;
        return WrittenReference(path);
    };
    if (element.tagName() != QLatin1String("ATR")) {
        visitTree(element, visit);
        return;
    }
    // An own element: its pictures and maps, where the picture's file and
    // the map's links are.
    std::function<void(const HtmlElement &)> inner = [&](const HtmlElement &parent) {
        // Elements on the way to a picture or map are passed through unchanged, so a link around a
        // picture keeps its HREF. A MAP goes to visitTree whole, which brings in the links of its
        // areas.
        for (const HtmlElement &child : parent.children()) {
            if (child.tagName() == QLatin1String("IMG") || child.tagName() == QLatin1String("MAP"))
                visitTree(child, visit);
            else
                inner(child);
        }
    };
    inner(element);
}

QString ShownReference(QString written)
{
    UrlDecodeSpaces(written);
    return written;
}

QString WrittenReference(QString shown)
{
    UrlEncodeSpaces(shown);
    return shown;
}
