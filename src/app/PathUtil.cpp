/*
 * Splits, joins and rewrites paths purely as text; the disk is not consulted, so a result need not
 * exist. MakeRelativePath and MakeAbsolutePath first turn backslashes into "/" on working copies,
 * so that their later steps test for "/" alone. Both climb folders through parentFolder, which
 * rests on SplitPath. They write the caller's path only at the end, so a refused path stays as it
 * was.
 */
#include "PathUtil.h"

#include <algorithm>

namespace {

int lastSeparator(const QString &text)
{
    return std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
}

QString forwardSlashes(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

// A drive letter such as "c:" begins the text.
bool startsWithDrive(const QString &text)
{
    return text.size() >= 2 && text.at(0).isLetter() && text.at(1) == QLatin1Char(':');
}

// The parent folder of a "/" path; the root stays the root.
QString parentFolder(const QString &folder)
{
    QString parent;
    // "/a" gives "/", while a lone name such as "a" or "c:" gives an empty text, which ends the
    // climb in MakeRelativePath.
    SplitPath(folder, &parent, nullptr);
    return parent;
}

} // namespace

bool IsPathSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

void SplitPath(const QString &path, QString *folder, QString *name)
{
    QString rest = path;
    // The query goes first, so that a "/" inside it is not taken for a folder: "a/b.htm?u=c/d"
    // gives "a" and "b.htm".
    const int query = rest.indexOf(QLatin1Char('?'));
    if (query >= 0)
        rest.truncate(query);
    const int anchor = rest.lastIndexOf(QLatin1Char('#'));
    if (anchor >= 0)
        rest.truncate(anchor);

    const int cut = lastSeparator(rest);
    QString f;
    QString n;
    if (cut < 0) {
        n = rest;
    } else {
        // Cutting "/x" at its only separator would lose the root.
        f = cut == 0 ? rest.left(1) : rest.left(cut);
        n = rest.mid(cut + 1);
    }
    if (folder)
        *folder = f;
    if (name)
        *name = n;
}

QString CutUrlScheme(QString *path)
{
    static const char *const separators[] = {":///", ":\\\\\\", "://", ":\\\\"};
    for (const char *sep : separators) {
        const QLatin1String separator(sep);
        const int at = path->indexOf(separator);
        if (at < 0)
            continue;
        const QString scheme = path->left(at).toLower();
        int skip = int(separator.size());
        // Three slashes before an absolute path without a drive ("file:///home")
        // keep the third one: it is the path's root.
        if (skip == 4 && !startsWithDrive(path->mid(at + skip)))
            skip = 3;
        path->remove(0, at + skip);
        return scheme;
    }
    return QString();
}

bool StrStartsWith(const QString &text, const QString &prefix, bool caseSensitive)
{
    // An empty text fails even with an empty prefix, which every other text begins with.
    if (text.isEmpty() || text.size() < prefix.size())
        return false;
    return text.startsWith(prefix, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString JoinPath(const QString &first, const QString &second, const QString &separator)
{
    if (first.isEmpty() && second.isEmpty())
        return QString();
    const bool slash = separator.size() == 1 && IsPathSeparator(separator.at(0));
    auto startsWithSep = [&](const QString &t) {
        return slash ? (!t.isEmpty() && IsPathSeparator(t.front())) : t.startsWith(separator);
    };
    auto endsWithSep = [&](const QString &t) {
        return slash ? (!t.isEmpty() && IsPathSeparator(t.back())) : t.endsWith(separator);
    };
    const qsizetype sepLen = slash ? 1 : separator.size();

    QString a = first;
    QString b = second;
    if (!separator.isEmpty() && startsWithSep(b))
        b.remove(0, sepLen);
    // Without this case the chop below would empty a, and "/" joined with "x" would become the
    // relative "x".
    const bool root = slash && a.size() == 1 && IsPathSeparator(a.front());
    if (root)
        return b.isEmpty() ? a : a + b;
    if (!separator.isEmpty() && endsWithSep(a))
        a.chop(sepLen);
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + separator + b;
}

bool MakeRelativePath(QString *path, const QString &base)
{
    if (base.isEmpty() || path->isEmpty())
        return true;
    const QString p = forwardSlashes(*path);
    QString b = forwardSlashes(base);
    if (b.size() > 1 && b.endsWith(QLatin1Char('/')))
        b.chop(1);

    QString prefix;
    // Path "c:/a/x/f.htm" with base "c:/a/b": the first round finds nothing, b becomes "c:/a" and
    // prefix "../"; the second matches at 0 and gives "../x/f.htm".
    while (!b.isEmpty()) {
        // The base must match whole folders: at the start or after a "/", and
        // followed by a "/" or the end of the path.
        for (int from = 0;;) {
            const int at = p.indexOf(b, from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            const int end = at + int(b.size());
            const bool startOk = at == 0 || p.at(at - 1) == QLatin1Char('/');
            const bool baseEndsAtSlash = b.endsWith(QLatin1Char('/'));
            // A base of "/" holds its own separator, so a name may follow directly. The size test
            // must precede p.at(end), which would otherwise read past the end.
            const bool endOk = baseEndsAtSlash || end == p.size() || p.at(end) == QLatin1Char('/');
            if (startOk && endOk) {
                QString rest = p.mid(end);
                if (rest.startsWith(QLatin1Char('/')))
                    rest.remove(0, 1);
                *path = prefix + rest;
                return true;
            }
            from = at + 1;
        }
        // The parent of "/" is "/" again, so without this break the loop would not end.
        if (b == QLatin1String("/"))
            break;
        b = parentFolder(b);
        prefix += QLatin1String("../");
    }
    return false;
}

void MakeAbsolutePath(QString *path, const QString &base, bool filePrefix)
{
    // CutUrlScheme changes its argument, so the test runs on a copy.
    QString schemeTest = *path;
    if (!CutUrlScheme(&schemeTest).isEmpty())
        return;

    QString p = forwardSlashes(*path);
    QString anchor;
    // With the anchor set aside, "#top" on base "/d" gives "/d#top"; left in place it would be
    // joined as a name, "/d/#top".
    const int hash = p.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        anchor = p.mid(hash);
        p.truncate(hash);
    }

    QString b = forwardSlashes(base);
    if (b.size() > 1 && b.endsWith(QLatin1Char('/')))
        b.chop(1);
    // Each round takes one leading part, in whatever order they come: "./../img/a.png" on "/x/doc"
    // gives "/x/img/a.png". Surplus "../" parts stay at the root; a ".." after the first name is
    // kept as text.
    for (;;) {
        if (p.startsWith(QLatin1String("./"))) {
            p.remove(0, 2);
        } else if (p.startsWith(QLatin1String("../"))) {
            p.remove(0, 3);
            b = parentFolder(b);
        } else if (p.startsWith(QLatin1Char('/'))) {
            p.remove(0, 1);
        } else {
            break;
        }
    }

    QString result = JoinPath(b, p, QStringLiteral("/")) + anchor;
    if (filePrefix)
        result.prepend(QLatin1String("file://"));
    *path = result;
}
