/*
 * Brings a page's GENERATOR stamp up to date and, for a page of a site, repairs dead references to
 * style sheets and scripts. RelinkFile searches the disk and alters only the string it is given;
 * the attribute is written afterwards, and only when a new reference was found. A page that is
 * already right therefore gets no undo step.
 */
#include "HtmlGenerator.h"

#include "HtmlDocument.h"
#include "HtmlText.h"

#include "FileUtil.h"
#include "PathUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QQueue>
#include <QSet>

namespace {

// Begins with "Kal", which is how UpdateGenerator knows its own stamp again on a later run.
QString generatorStamp()
{
    return QStringLiteral("Kalvenorium v") + VersionToString(KALV_VERSION_NUMBER);
}

void relinkAll(HtmlDocument &doc, const char *tag, const char *refAttr, const QString &rootDir,
               const QString &docDir)
{
    // Only attributes change in this loop, so the handles in the list stay valid.
    for (HtmlElement element : doc.tags(QLatin1String(tag))) {
        // The whole rel value must match, so icons and "alternate stylesheet" links are passed
        // over.
        if (QLatin1String(tag) == QLatin1String("LINK")
            && element.attribute(QStringLiteral("rel")).toUpper() != QLatin1String("STYLESHEET"))
            continue;
        QString ref = element.attribute(QLatin1String(refAttr));
        if (!ref.isEmpty() && RelinkFile(rootDir, docDir, ref))
            element.setAttribute(QLatin1String(refAttr), ref);
    }
}

} // namespace

void UpdateGenerator(HtmlDocument &doc, const QString &rootDir, const QString &docDir, bool hasSite)
{
    for (HtmlElement meta : doc.tags(QStringLiteral("META"))) {
        if (meta.attribute(QStringLiteral("name")).toUpper() != QLatin1String("GENERATOR"))
            continue;
        const QString content = meta.attribute(QStringLiteral("content"));
        if (content.startsWith(QLatin1String("Kal"), Qt::CaseInsensitive)
            || content.startsWith(QLatin1String("MSHTML"), Qt::CaseInsensitive)) {
            // setAttribute announces a change even for an equal value, hence the comparison.
            if (content != generatorStamp())
                meta.setAttribute(QStringLiteral("content"), generatorStamp());
            break;
        }
    }
    if (!hasSite)
        return;
    relinkAll(doc, "LINK", "href", rootDir, docDir);
    relinkAll(doc, "SCRIPT", "src", rootDir, docDir);
}

bool RelinkFile(const QString &rootDir, const QString &docDir, QString &ref)
{
    if (ref.isEmpty())
        return false;
    // Works on a copy, so that `ref` is untouched on each return of false.
    QString path = ref;
    UrlDecodeSpaces(path);
    const QString scheme = CutUrlScheme(&path);
    if (!scheme.isEmpty() && scheme != QLatin1String("file"))
        return false;
    if (!path.startsWith(QLatin1Char('/')))
        MakeAbsolutePath(&path, docDir, false);
    if (QFileInfo(path).isFile())
        return false;
    // Only the file name is searched for; the folder part of the broken reference plays no role.
    QString name;
    SplitPath(path, nullptr, &name);
    if (name.isEmpty())
        return false;

    // The site's folders breadth-first, each once (links may loop).
    QString best;
    QQueue<QString> queue;
    QSet<QString> seen;
    queue.enqueue(rootDir);
    while (!queue.isEmpty()) {
        const QString folder = queue.dequeue();
        // Empty for a folder that does not exist, so a missing root finds nothing. Links are
        // resolved, so a link back to a visited folder is recognised.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo(candidate).isFile()) {
            QString relative = candidate;
            // The search goes on after a hit, since a deeper file can have the shorter path:
            // "x.css" (5 characters) beats "../css/x.css" (12). On equal length the one found
            // first stays.
            if (MakeRelativePath(&relative, docDir)
                && (best.isEmpty() || relative.size() < best.size()))
                best = relative;
        }
        // Sorting by name makes the choice between equally long paths repeatable.
        const QStringList subfolders =
            QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &sub : subfolders)
            queue.enqueue(QDir(folder).filePath(sub));
    }
    if (best.isEmpty())
        return false;
    UrlEncodeSpaces(best);
    ref = best;
    return true;
}
