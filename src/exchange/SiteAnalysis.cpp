/*
 * Checks a site's HTML pages against each other and against the project model, and reports
 * findings to the output bar. RunSiteAnalysis seeds the queues in Run, then nextPage and checkPage
 * alternate until the queues are empty or the user stops. On the way checkPage gathers page paths
 * and link targets, which are compared for orphans only after a complete walk. A last, separate
 * pass over the model looks for objects whose page file does not exist. The model must stay
 * unchanged meanwhile, because Run holds indexes of bare object pointers into it.
 */
#include "SiteAnalysis.h"

#include "HtmlDocument.h"
#include "HtmlModelLookup.h"
#include "HtmlText.h"
#include "ObjectLink.h"
#include "ObjectLinkTag.h"
#include "ObjectXml.h"
#include "SiteFinding.h"
#include "SitePage.h"
#include "SitePaths.h"

#include <CDictObj.h>
#include <CDictObjType.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ExchangeLookups.h>
#include <MessageMenu.h>
#include <ObjLookups.h>

#include <COutputBar.h>
#include <CheckTally.h>
#include <PathUtil.h>
#include <StringTable.h>

#include <OleDate.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <cstdlib>
#include <deque>
#include <map>

namespace {
constexpr unsigned IdsCancelled = 8217;

// The objects of generated pages' names, indexed once per run as
// FindObjByHtmlName finds them: by type and number, or type and key text.
class PageObjects
{
public:
    // Where two objects share a type and number, or a type and key, emplace keeps the one listed
    // first.
    explicit PageObjects(const CProjDoc *doc)
    {
        for (const auto &entry : doc->GetObjList()) {
            auto *obj = dynamic_cast<CDictObj *>(entry.get());
            if (!obj)
                continue;
            m_byNumber.emplace(std::make_pair(obj->type(), obj->m_number), obj);
            m_byKey.emplace(std::make_pair(obj->type(), obj->key()), obj);
        }
    }
    // The title may carry a page suffix, which is cut off first. The type then decides which index
    // is asked, and a title that leads to no dictionary type finds nothing.
    CDictObj *find(const QString &title) const
    {
        QString key;
        int32_t number = 0;
        const CObjType *type = SplitHtmlName(PageBaseOfTitle(title), &key, &number);
        if (!type || !type->isKindOf(CDictObjType::staticClass()))
            return nullptr;
        const bool keyText =
            type->testFlag(CObjType::FlagKeyText) && !type->testFlag(CObjType::FlagKeyNumber);
        if (type->TestFlag20OrNot40()) {
            // A number of -1 is replaced by the one read from the key, so key "42" gives 42. Text
            // without leading digits reads as 0, and a number below 1 finds nothing.
            number = keyText ? 0 : number;
            if (number == -1)
                number = int32_t(std::atol(key.toLatin1().constData()));
            const auto it = m_byNumber.find(std::make_pair(type, number));
            return number < 1 || it == m_byNumber.end() ? nullptr : it->second;
        }
        const auto it = m_byKey.find(std::make_pair(type, key));
        return key.isEmpty() || it == m_byKey.end() ? nullptr : it->second;
    }

private:
    std::map<std::pair<const CObjType *, int32_t>, CDictObj *> m_byNumber;
    std::map<std::pair<const CObjType *, QString>, CDictObj *> m_byKey;
};

// The run's state: its queues, the pages and link targets the orphan check
// compares, its counts.
struct Run
{
    CProjDoc *doc;
    // Held by reference, so the options must outlive the run.
    const SiteAnalysisOptions &options;
    COutputBar *bar;
    QString pictureFolder;
    // Folders still to be listed and files still to be looked at, both worked off from the front.
    std::deque<QString> folders;
    std::deque<QString> files;
    // Canonical paths, so that one folder reached by two spellings is recognised as the same.
    QSet<QString> visitedFolders;
    // Canonical like linkTargets; the orphan check compares the two as plain strings.
    QStringList sitePages;
    QSet<QString> linkTargets;
    // Pages whose contents were checked; `existence` counts the objects whose page file was looked
    // for, found or not.
    int contents = 0;
    int existence = 0;
    CheckTally tally;
    // The model does not change while the run lasts: its objects are
    // indexed once, when the first own element asks.
    std::unique_ptr<ImportTargetIndex> targets;
    std::unique_ptr<PageObjects> pages;

    void report(const SiteFinding &finding)
    {
        ReportSiteFinding(doc, bar, options.site, finding, tally);
    }
};

bool isPageFile(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString ext = name.mid(dot + 1).toUpper();
    return ext == QLatin1String("HTM") || ext == QLatin1String("HTML");
}

// Lists a folder into the queues; a folder met before (a link back up the
// tree) is not listed again.
void listFolder(Run &run, const QString &folder)
{
    const QString canonical = CanonicalSitePath(folder);
    if (run.visitedFolders.contains(canonical))
        return;
    run.visitedFolders.insert(canonical);
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The filter asks for hidden entries, but names beginning with a dot are passed over all
        // the same.
        if (entry.fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString path = JoinPath(folder, entry.fileName());
        if (entry.isDir())
            run.folders.push_back(path);
        else
            run.files.push_back(path);
    }
}

// The next page to check, or empty when the walk is over.
QString nextPage(Run &run)
{
    // A folder is listed only once the files of the one before are used up, so the walk goes
    // breadth first. Files that are not pages are dropped here, and this holds for a single chosen
    // document too.
    for (;;) {
        while (run.files.empty()) {
            if (run.folders.empty())
                return QString();
            const QString folder = run.folders.front();
            run.folders.pop_front();
            listFolder(run, folder);
        }
        const QString file = run.files.front();
        run.files.pop_front();
        if (isPageFile(file.mid(file.lastIndexOf(QLatin1Char('/')) + 1)))
            return file;
    }
}

bool hasForeignScheme(const QString &link)
{
    // The pattern wants at least two characters before the colon, so the drive in "C:/site/a.htm"
    // is not taken for a scheme. "mailto:" counts as foreign, "file:" as local.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(link);
    return match.hasMatch()
           && match.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0;
}

// A local link's target as a path: the scheme, query and bookmark cut off,
// every escape decoded; a path from the root stays, any other is taken from
// the page's folder. Empty when the link names no file (a bookmark alone).
QString linkTarget(const QString &link, const QString &pageFolder)
{
    QString path = link;
    // The cut comes before the decoding, so an escaped "%23" stays part of the file name. From
    // page folder /site/sub, "../a%20b.htm#top" becomes "/site/a b.htm".
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        path = QUrl(path).toLocalFile();
    else
        path = QUrl::fromPercentEncoding(path.toUtf8());
    // Backslashes become slashes before the test for an absolute path and the cleaning, which work
    // on slashes.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        return QString();
    if (!QDir::isAbsolutePath(path))
        path = QDir(pageFolder).filePath(path);
    return QDir::cleanPath(path);
}

bool insideOwnElement(const HtmlElement &element)
{
    // The search begins at the parent, so the element itself does not count as its own enclosure.
    return !GetParentElWithTag(element.parent(), QStringLiteral("ATR")).isNull();
}

// A missing file gives an invalid time, which changedAfter treats as older than any dated object.
QDateTime fileTime(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified().toLocalTime() : QDateTime();
}

// Compares whole seconds, and equal ones do not count as a change. An object without a valid
// modification date counts as unchanged.
bool changedAfter(const CDictObj *obj, const QDateTime &time)
{
    const QDateTime changed = obj->GetModifiedDate().toDateTime();
    return changed.isValid()
           && (!time.isValid() || changed.toSecsSinceEpoch() > time.toSecsSinceEpoch());
}

// The diagram picture and map that the export writes into a generated page
// for its object: the export renews them with the page, so they need no
// attribute element while the picture is as new as its diagram. A picture
// older than its diagram (a diagram changes with the objects it shows, a
// renamed one among them) is reported as a picture outside its element,
// whose repair renews it with its map.
struct OwnPicture
{
    QString name; // empty for any other page
    // Affects the IMG alone: a stale picture is no longer accepted, while its map still is.
    bool stale = false;

    // Whether the element of that tag and NAME needs no attribute element.
    bool accepts(const QString &tag, const QString &elementName) const
    {
        if (name.isEmpty())
            return false;
        if (elementName.compare(name + QStringLiteral("_MAP"), Qt::CaseInsensitive) == 0)
            return true; // the picture's repair brings its map
        return elementName.compare(name, Qt::CaseInsensitive) == 0
               && !(stale && tag == QLatin1String("IMG"));
    }
};

// Links, names and picture bindings of one kind of element.
void checkElements(Run &run, const HtmlDocument &page, const SourceIndex &index,
                   const QString &path, const QString &tag, const OwnPicture &ownPicture)
{
    // Called once per tag, so names are compared among elements of the same tag: an IMG and a MAP
    // may share one.
    const SiteAnalysisOptions &o = run.options;
    const QString pageFolder = QFileInfo(path).path();
    const bool anchors = tag == QLatin1String("A");
    const QList<HtmlElement> elements = page.tags(tag);
    // The elements of each NAME (ignoring case), in document order.
    QHash<QString, QList<int>> byName;
    for (int i = 0; i < elements.size(); ++i) {
        const QString name = elements[i].attribute(QStringLiteral("name"));
        if (!name.isEmpty())
            byName[name.toLower()].append(index.of(elements[i]));
    }
    for (const HtmlElement &element : elements) {
        const int position = index.of(element);
        const QString name = element.attribute(QStringLiteral("name"));
        if (anchors && (o.brokenLinks || o.orphans)
            && element.hasAttribute(QStringLiteral("href"))) {
            const QString link = element.attribute(QStringLiteral("href")).trimmed();
            const bool script =
                link.left(10).compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0;
            // Script links and foreign schemes are neither tested nor recorded as targets.
            if (!script && !hasForeignScheme(link)) {
                const QString target = linkTarget(link, pageFolder);
                const qsizetype hash = link.lastIndexOf(QLatin1Char('#'));
                const QString bookmark = hash < 0 ? QString() : link.mid(hash + 1);
                if (target.isEmpty()) {
                    // A bookmark alone must match the NAME of an A element in this page. An empty
                    // one, as in "#", is not reported.
                    if (o.brokenLinks && !bookmark.isEmpty()
                        && !byName.contains(bookmark.toLower()))
                        run.report({112, 0, path, QStringLiteral("A ") + link, position});
                } else {
                    // Recorded whether or not the file exists; a target that is no page of the
                    // site simply matches nothing later.
                    if (o.orphans)
                        run.linkTargets.insert(CanonicalSitePath(target));
                    // Only the file is tested here; a bookmark inside another page is not
                    // followed.
                    if (o.brokenLinks && !QFileInfo::exists(target))
                        run.report({112, 0, path, QStringLiteral("A ") + link, position});
                }
            }
        }
        if (name.isEmpty())
            continue;
        if (o.nonUnique) {
            const QList<int> &same = byName[name.toLower()];
            // Each duplicate but the second is reported, with the second as its counterpart.
            // Positions 5, 9 and 14 give findings for 5 and 14, both naming 9, and a plain pair
            // gives one finding.
            if (same.size() > 1 && same[1] != position)
                run.report({118, 0, path, tag + QLatin1Char(' ') + name, position, same[1]});
        }
        // A picture or map with a ZUN_ name needs an enclosing attribute element unless it is the
        // page's own current picture or its map.
        if (o.relation && !anchors && name.startsWith(QLatin1String("ZUN_"), Qt::CaseInsensitive)
            && !ownPicture.accepts(tag, name) && !insideOwnElement(element))
            run.report({tag == QLatin1String("IMG") ? 113u : 114u, 0, path,
                        tag + QLatin1Char(' ') + name, position});
    }
}

// The program's own elements against the model.
void checkOwnElements(Run &run, const HtmlDocument &page, const SourceIndex &index,
                      const QString &path, const QDateTime &pageTime)
{
    // Turned off by the first sign that the page is out of date, so that finding 116 comes once
    // per page. The other checks go on for the remaining elements.
    bool compare = true;
    if (!run.targets)
        run.targets = std::make_unique<ImportTargetIndex>(run.doc);
    const ImportTargetIndex &targets = *run.targets;
    for (const HtmlElement &element : page.tags(QStringLiteral("atr"))) {
        QString html = element.outerHtml();
        StripXmlProlog(html);
        // The prefix is checked on the serialised text, so an atr element without "zun:" is passed
        // over.
        if (!html.left(8).startsWith(QLatin1String("<zun:atr"), Qt::CaseInsensitive))
            continue;
        const int position = index.of(element);
        ObjectLink link;
        auto *type = dynamic_cast<CDictObjType *>(ParseObjectLinkTag(html, link));
        // A tag whose type is unknown or no dictionary type ends as a null object, like one whose
        // object is gone; both are reported as 117.
        CDictObj *obj =
            type ? targets.find(type, QString(), link.number, link.key, nullptr) : nullptr;
        if (!obj) {
            const QString ref =
                link.typeName + QLatin1Char(' ') + (link.key.isEmpty() ? link.idText : link.key);
            run.report({117, 0, path, QStringLiteral("atr ") + ref, position});
            continue;
        }
        if (compare && changedAfter(obj, pageTime)) {
            // Position -1, as the finding concerns the whole page and not this element.
            run.report({116, 0, path, QString(), -1});
            compare = false;
            continue;
        }
        if (element.attribute(QStringLiteral("atrtype")) != QLatin1String("dg_image"))
            continue;
        const QString base = PageBaseName(obj);
        const QString pictureName = QStringLiteral("ZUN_") + base;
        const QString picture = JoinPath(run.pictureFolder, base + QStringLiteral(".gif"));
        // Skipped once the page is known to be out of date. The look at the element's own content
        // below still takes place.
        if (compare) {
            if (!QFileInfo::exists(picture)) {
                run.report({123, obj->id(), path, QStringLiteral("IMG ") + pictureName, position});
            } else if (changedAfter(obj, fileTime(picture))) {
                // A picture older than its object makes the page out of date as well, hence the
                // same finding as above.
                run.report({116, 0, path, QString(), -1});
                compare = false;
            }
        }
        const QString upper = html.toUpper();
        // The last field tells the two cases apart: 0 when the element holds no picture, 1 when it
        // has one but no map.
        if (!upper.contains(QLatin1String("<IMG")))
            run.report(
                {124, obj->id(), path, QStringLiteral("IMG ") + pictureName, position, -1, 0});
        else if (!upper.contains(QLatin1String("<MAP")))
            run.report(
                {124, obj->id(), path, QStringLiteral("IMG ") + pictureName, position, -1, 1});
    }
}

void checkPage(Run &run, SitePageLoader &loader, const QString &path)
{
    const SiteAnalysisOptions &o = run.options;
    const QDateTime pageTime = fileTime(path);
    OwnPicture ownPicture;
    // The whole path is searched, ignoring case, so a folder of that name anywhere above the page
    // is enough.
    if (o.relation && path.toLower().contains(QLatin1String("html_gen"))) {
        if (!run.pages)
            run.pages = std::make_unique<PageObjects>(run.doc);
        const QString base = QFileInfo(path).completeBaseName();
        if (const CDictObj *obj = run.pages->find(base)) {
            ownPicture.name = QStringLiteral("ZUN_") + base;
            // A picture file that does not exist has an invalid time and so counts as stale for an
            // object with a modification date.
            ownPicture.stale = changedAfter(
                obj, fileTime(JoinPath(run.pictureFolder, base + QStringLiteral(".gif"))));
        } else {
            run.report({137, 0, path, QString()});
        }
    }
    // Entered before loading, so a page that cannot be read still takes part in the orphan check.
    if (o.orphans)
        run.sitePages.append(CanonicalSitePath(path));
    QString error;
    if (const HtmlDocument *page = loader.load(path, &error)) {
        const SourceIndex index(*page);
        // A elements matter only to these three options. MAP and IMG are always gone through, for
        // duplicate names and for the relation check.
        if (o.brokenLinks || o.orphans || o.nonUnique)
            checkElements(run, *page, index, path, QStringLiteral("A"), ownPicture);
        checkElements(run, *page, index, path, QStringLiteral("MAP"), ownPicture);
        checkElements(run, *page, index, path, QStringLiteral("IMG"), ownPicture);
        if (o.relation)
            checkOwnElements(run, *page, index, path, pageTime);
    } else {
        run.report({139, 0, path, error});
    }
    run.bar->AddLine(QStringLiteral("Analyzing doc ") + path, 0);
    ++run.contents;
    loader.finish(false, nullptr);
}

// A null `chosen` admits every type that passes the exclusions. These hold for a chosen type too,
// and of the types with code 3 only ids 34 and 41 pass.
bool listedType(const CObjType *type, const CObjType *chosen)
{
    if (!type || (chosen && type != chosen) || type->m_id == 87 || type->m_typeCode == 4)
        return false;
    return type->m_typeCode != 3 || type->m_id == 34 || type->m_id == 41;
}

void listMissingPages(Run &run)
{
    const SiteAnalysisOptions &o = run.options;
    for (const auto &entry : run.doc->GetObjList()) {
        auto *obj = dynamic_cast<CDictObj *>(entry.get());
        if (!obj || !listedType(obj->type(), o.listType))
            continue;
        // Counted before the file test, so the total covers the objects looked at and not only the
        // missing pages.
        ++run.existence;
        const QString page = MakeHtmlFilePath(run.doc, obj, o.site, o.suffix);
        if (!QFileInfo::exists(page))
            run.report({138, obj->id(), page, QString()});
    }
}

QString captionOf(const SiteAnalysisOptions &o)
{
    const QString what =
        o.oneDocument ? QStringLiteral("HTML-Document '") + o.documentPath + QLatin1Char('\'')
                      : QStringLiteral("all HTML-Documents");
    return QStringLiteral("Analysis of ") + what + QStringLiteral(" in site ")
           + (o.site ? o.site->GetDisplayName(1) : QString());
}
} // namespace

QString PageBaseOfTitle(const QString &title)
{
    // Cuts one suffix from the end, in any case: "Order_LD" gives "Order", and "Order_LD_IN" gives
    // "Order_LD".
    static const QRegularExpression suffix(QStringLiteral("_(LD|IN|RM|DN)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString base = title;
    base.remove(suffix);
    return base;
}

QString PageSuffixOfTitle(const QString &title)
{
    const QString base = PageBaseOfTitle(title);
    // The extra 1 skips the underscore. "Order_ld" has a base of 5 characters, so the rest from 6
    // is "ld", in its written case.
    return base.size() < title.size() ? title.mid(base.size() + 1) : QString();
}

CDictObj *ObjectOfPageTitle(const CProjDoc *doc, const QString &title)
{
    return FindObjByHtmlName(doc, PageBaseOfTitle(title));
}

// False means that the analysis did not begin, for want of a document or an output bar. A run the
// user stopped still answers true.
bool RunSiteAnalysis(CProjDoc *doc, const SiteAnalysisOptions &options)
{
    if (!doc)
        return false;
    BusyOptions busy;
    busy.document = doc;
    const QString caption = captionOf(options);
    COutputBar *bar = BeginBusyFunction(caption, busy);
    if (!bar)
        return false;
    bar->SetLineMenuHandler(
        [doc](int line, QWidget *parent) { return MessageMenuOfLine(doc, line, parent); });
    // Clears the messages of earlier checks before this run reports its own.
    doc->ClearCheckMessages();
    bar->SetCaption(caption);
    bar->AddLine(caption + QStringLiteral(" is started!"), 0);
    bar->SetRunning();

    // The values are matched to Run's members by position, so a member added or moved there must
    // be followed here.
    Run run{doc, options, bar, GetSiteGenFolder(doc, options.site, 3), {}, {}, {}, {}, {}, 0, 0,
            {},  {},      {}};
    // A site without a root has nothing to walk (an empty path would be the
    // program's own working folder).
    if (options.oneDocument)
        run.files.push_back(options.documentPath);
    else if (!SiteRootOf(doc, options.site).isEmpty())
        run.folders.push_back(SiteRootOf(doc, options.site));
    bool stopped = false;
    // When only the object list is wanted, no page is opened.
    if (options.brokenLinks || options.orphans || options.nonUnique || options.relation) {
        SitePageLoader loader(doc);
        for (;;) {
            // Asked between pages, so a page once begun is checked to its end.
            if (bar->PollStop()) {
                stopped = true;
                break;
            }
            const QString path = nextPage(run);
            if (path.isEmpty())
                break;
            checkPage(run, loader, path);
        }
    }
    // Needs the whole walk: after a stop, a page linked only from an unvisited one would be
    // reported as an orphan.
    if (options.orphans && !stopped) {
        for (const QString &page : std::as_const(run.sitePages))
            if (!run.linkTargets.contains(page))
                run.report({115, 0, page, QString()});
    }
    if (options.listObjects && !stopped)
        listMissingPages(run);
    if (stopped) {
        bar->AddResLine(IdsCancelled, 0);
    } else {
        bar->AddLine(QStringLiteral("HTML-documents analyzed: %1 (contents); %2 (existence)")
                         .arg(run.contents)
                         .arg(run.existence),
                     0);
    }
    bar->AddLine(QStringLiteral("Finished %1").arg(caption), 0);
    bar->AddLine(QStringLiteral("Finished - %1 error(s), %2 warning(s)")
                     .arg(run.tally.modelErrors)
                     .arg(run.tally.modelWarnings),
                 0);
    // Ends what BeginBusyFunction started, and is reached after a stop as well as after a full
    // run.
    bar->EndBusy();
    return true;
}
