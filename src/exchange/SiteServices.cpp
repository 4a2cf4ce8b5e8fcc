#include "SiteServices.h"

#include "CDlgAnalyzeHtml.h"
#include "CDlgNewHtmlDoc.h"
#include "CSiteDirView.h"
#include "CSiteFileView.h"
#include "HtmlDocument.h"
#include "HtmlEditorPages.h"
#include "SiteAnalysis.h"
#include "SiteFinding.h"
#include "SitePage.h"
#include "SitePaths.h"
#include "SiteUpdate.h"

#include <CDictObj.h>
#include <CProjDoc.h>
#include <MessageMenu.h>

#include <PathUtil.h>
#include <ProgramFolders.h>

#include <Prompt.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

void SiteServices::AnalyzeSiteDocuments(CProjDoc *doc, CDictObj *site, const QString &documentPath)
{
    SiteAnalysisOptions options;
    options.site = site;
    options.documentPath = documentPath;
    options.oneDocument = !documentPath.isEmpty();
    CDlgAnalyzeHtml dialog(doc, options);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    RunSiteAnalysis(doc, options);
}

void SiteServices::UpdateSiteDocuments(CProjDoc *doc, int command)
{
    RunSiteUpdate(doc, command);
}

bool SiteServices::OpenSiteDocument(CProjDoc *doc, CDictObj *site, const QString &root,
                                    const QString &relative, const QString &fileName)
{
    const QString path = JoinPath(JoinPath(root, relative), fileName);
    const QString ext = fileName.contains(QLatin1Char('.'))
                            ? fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1).toUpper()
                            : QString();
    const bool page = ext == QLatin1String("HTM") || ext == QLatin1String("HTML");
    // A page of a read-only project opens in the editor too: the pages are
    // the site's files, not the project's (only drops of the project's
    // objects are refused there).
    HtmlEditorPages *editor = HtmlEditorPages::installed();
    if (page && editor && doc && editor->showPage(doc, site, path))
        return true;
    return Prompt::current().openUrl(QUrl::fromLocalFile(path));
}

bool SiteServices::NewSiteFolderOrDocument(CProjDoc *doc, const QString &root,
                                           const QString &relative, const QString &proposedName,
                                           CDictObj *obj)
{
    CDlgNewHtmlDoc dialog(doc, root, relative, proposedName, obj);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    const QString path = dialog.documentPath();
    CDictObj *site = dialog.site();
    QString base = site ? SiteRootOf(doc, site) : ProgramFolders::folder(ProgramFolders::Templates);
    QString relativePath = path;
    MakeRelativePath(&relativePath, base);
    QString folder;
    QString name;
    SplitPath(relativePath, &folder, &name);
    if (QDir::isAbsolutePath(folder))
        base.clear(); // the page lies outside the base: its own folder says where
    // The browser that shows the folder lists the new file, selected.
    if (CSiteDirView *browser = CSiteDirView::FindFor(doc, site)) {
        CSiteFileView *list = browser->fileView();
        if (list
            && CanonicalSitePath(list->folder()) == CanonicalSitePath(QFileInfo(path).path())) {
            list->Refresh();
            list->ApplySelection({name});
        }
    }
    OpenSiteDocument(doc, site, base, folder, name);
    return true;
}

bool SiteServices::OpenSiteView(CProjDoc *doc, CDictObj *site, const QString &documentPath)
{
    CSiteDirView *view = CSiteDirView::OpenFor(doc, site);
    if (!view)
        return false;
    if (!documentPath.isEmpty())
        view->GotoDocument(documentPath, false);
    return true;
}

namespace {

// Which of the elements of the tag and NAME in the page stands at the source
// index a finding recorded (0 the first): a finding of the third of three
// elements of one name names the third and the second. `otherwise` when no
// such element stands there (the page changed since).
int occurrenceOfNamed(CProjDoc *doc, const QString &path, const QString &tag, const QString &name,
                      int position, int otherwise)
{
    SitePageLoader loader(doc);
    const HtmlDocument *page = position >= 0 ? loader.load(path, nullptr) : nullptr;
    if (!page)
        return otherwise;
    const SourceIndex index(*page);
    int seen = 0;
    for (const HtmlElement &element : page->tags(tag)) {
        if (element.attribute(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (index.of(element) == position)
            return seen;
        ++seen;
    }
    return otherwise;
}

} // namespace

bool SiteServices::SelectFindingElement(CProjDoc *doc, int command)
{
    const CProjDoc::CCheckMsg *msg = doc ? doc->chosenMessage() : nullptr;
    HtmlEditorPages *editor = HtmlEditorPages::installed();
    if (!msg || !editor)
        return false;
    // The finding names its element as its tag, a blank and its NAME (a
    // link: its HREF).
    const SiteFinding finding = SiteFindingOf(*msg);
    const qsizetype blank = finding.element.indexOf(QLatin1Char(' '));
    if (finding.page.isEmpty() || blank <= 0)
        return false;
    const QString tag = finding.element.left(blank);
    const QString value = finding.element.mid(blank + 1);
    const bool link = command == CmdMsgEditLink;
    auto *site = dynamic_cast<CDictObj *>(doc->FindObjInListById(msg->obj2Id));
    const QFileInfo page(finding.page);
    if (!OpenSiteDocument(doc, site, page.path(), QString(), page.fileName()))
        return false;
    // The finding names its own element first, the second of its name next.
    const int named = command - CmdMsgSelectElement;
    const int position = named == 0 ? finding.index : named == 1 ? finding.index2 : -1;
    return editor->selectInPage(
        doc, page.absoluteFilePath(), tag, link ? QStringLiteral("href") : QStringLiteral("name"),
        value,
        link ? 0 : occurrenceOfNamed(doc, page.absoluteFilePath(), tag, value, position, named));
}

bool SiteServices::CanRemoveSite(CProjDoc *doc, CDictObj *site)
{
    if (CSiteDirView::FindFor(doc, site))
        return false;
    const QString root = SiteRootOf(doc, site);
    return root.isEmpty() || IsPathFreeOfOpenDocuments(root);
}
