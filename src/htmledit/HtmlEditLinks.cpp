/*
 * Builds the context menu over the editing surface and opens the link it was called on, or the one
 * at the caret. A right click asks the surface's script what lies at the point; the answer arrives
 * later, sets the view's selection, is kept in m_hit and decides which entries the menu has. While
 * m_hit is filled it takes precedence over the caret, both for enabling the open commands and for
 * running them. A link inside one of the program's own elements is resolved through the model to a
 * generated page; other links are resolved as paths relative to their document and must end up
 * below the root folder.
 */
#include "HtmlEditLinks.h"

#include "CHtmlEditViewZun2.h"
#include "CHtmlPropMF.h"
#include "HtmlPalettePageCommands.h"
#include "HtmlEditEngine.h"
#include "HtmlOwnElement.h"
#include "HtmlSurfaceIds.h"

#include <HtmlDocument.h>
#include <ObjectLink.h>
#include <SitePaths.h>

#include <CDictObj.h>
#include <CProjDoc.h>

#include <PathUtil.h>

#include <CmdUI.h>
#include <CommandRouter.h>
#include <MdiMainWindow.h>
#include <MenuBuilder.h>
#include <Prompt.h>

#include <QDir>
#include <QUrl>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

void removeEntry(QMenu *menu, int id)
{
    // An entry the menu lacks is skipped. Taking an action out of a menu does not destroy it, so
    // it is deleted as well.
    if (QAction *action = MenuBuilder::findCommandAction(menu->actions(), id)) {
        menu->removeAction(action);
        delete action;
    }
}

// The scheme of a link: any name of two or more letters before a colon
// ("mailto:", "http://"); a drive letter is none.
QString schemeOf(const QString &href)
{
    // The result is in upper case, so callers compare with "FILE" whatever the page wrote:
    // "mailto:x" gives "MAILTO", while "C:/a.htm" and "a/b.htm" give an empty string.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(href);
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

void message(const QString &text)
{
    Prompt::current().messageBox(text, MsgBox::Ok, 0);
}

} // namespace

HtmlEditLinks::HtmlEditLinks(CHtmlEditViewZun2 &view) : QObject(&view), m_view(view)
{
    // The two ids are neighbours (33305 and 33306), so one range covers both, and the handler
    // learns from the id which was chosen.
    view.onCommandRange(CmdOpen, CmdOpenNewWindow, [this](int id) { OnOpenUrl(id); });
    view.onUpdateRange(CmdOpen, CmdOpenNewWindow, [this](CmdUI &ui) {
        ui.enable(!m_view.loadFailed() && hasSite() && caretInLink());
    });
}

bool HtmlEditLinks::hasSite() const
{
    return !m_view.m_bNoSite && m_view.site();
}

bool HtmlEditLinks::caretInLink() const
{
    // A hit decides alone: when what was clicked has no href, the answer is false even if the
    // caret stands in a link.
    if (!m_hit.isEmpty())
        return !m_hit.value(QStringLiteral("href")).toString().isEmpty();
    return m_view.IsCaretInLink();
}

void HtmlEditLinks::OnShowContextMenu(const QPoint &surfacePoint)
{
    if (m_view.loadFailed() || !m_view.surface())
        return;
    // The script answers after this method has returned, and the surface may be destroyed by then;
    // the guarded pointer shows that to the callback.
    QPointer<QWebEngineView> surface = m_view.surface();
    const QString call =
        QStringLiteral("kalvEditor.hit(%1, %2)").arg(surfacePoint.x()).arg(surfacePoint.y());
    surface->page()->runJavaScript(call, QWebEngineScript::ApplicationWorld,
                                   [this, surface, surfacePoint](const QVariant &hit) {
                                       if (!surface || hit.isNull())
                                           return;
                                       // The selection is set before the menu is built, because
                                       // building it runs the update handlers of its entries.
                                       takeSelectionOf(hit.toMap());
                                       QMenu *menu = createContextMenu(hit.toMap(), surface);
                                       if (!menu)
                                           return;
                                       menu->setAttribute(Qt::WA_DeleteOnClose);
                                       m_shown = menu;
                                       // The hit stays the caret's link until the chosen command
                                       // has run.
                                       connect(menu, &QMenu::aboutToHide, this, [this] {
                                           // The menu hides before its chosen action triggers, so
                                           // the clearing waits for the next turn of the event
                                           // loop. If another menu is on screen by then, m_hit
                                           // belongs to that one and stays.
                                           QTimer::singleShot(0, this, [this] {
                                               if (!m_shown || !m_shown->isVisible())
                                                   m_hit.clear();
                                           });
                                       });
                                       menu->popup(surface->mapToGlobal(surfacePoint));
                                   });
}

void HtmlEditLinks::takeSelectionOf(const Hit &hit)
{
    // The click selected a picture, or put the caret at the point; the
    // surface's report of it may come after the menu is built, and the menu's
    // entries are for what was clicked, not for the selection before.
    const QString document = HtmlEditEngine::pathOfUrl(
        m_view, QLatin1Char('/') + hit.value(QStringLiteral("document")).toString());
    // A missing or unreadable id converts to 0, which counts as no element; the selection then
    // stays as it is.
    const uint64_t element = hit.value(QStringLiteral("element")).toString().toULongLong();
    if (!element || !m_view.subDocument(document))
        return;
    const bool picture = hit.value(QStringLiteral("tag")).toString() == QLatin1String("IMG");
    const HtmlEditSelection::Type type =
        picture ? HtmlEditSelection::Control : HtmlEditSelection::None;
    // Both ends name the clicked element at offset 0. For anything but a picture this is a caret
    // at the element's start, not at the exact character clicked.
    m_view.assumeSelection({m_view.subDocument(document)->path, type, element, 0, element, 0});
}

QMenu *HtmlEditLinks::createContextMenu(const Hit &hit, QWidget *parent)
{
    auto *main = qobject_cast<MdiMainWindow *>(m_view.window());
    if (!main)
        return nullptr;
    QList<QMenu *> popups = main->menuBuilder().buildMenuBar(MenuId, parent);
    if (popups.isEmpty()) {
        message(QStringLiteral("Loadmenu failed!"));
        return nullptr;
    }
    // The first popup is taken out of the list before the rest are deleted, so it survives for the
    // caller.
    QMenu *menu = popups.takeFirst();
    qDeleteAll(popups);
    // Set only once a menu exists, and before the actions are updated below, since the open
    // commands' update handler reads it through caretInLink.
    m_hit = hit;
    const bool picture = hit.value(QStringLiteral("tag")).toString() == QLatin1String("IMG");
    if (!picture)
        removeEntry(menu, CmdEditDiagram);
    // The entry stays only for a picture whose name begins with "ZUN_" in any case, such as
    // "zun_12".
    if (!picture
        || !hit.value(QStringLiteral("name"))
                .toString()
                .startsWith(QLatin1String("ZUN_"), Qt::CaseInsensitive))
        removeEntry(menu, CmdUpdateDiagram);
    // The palette on screen shows the cell already.
    if (const CHtmlPropMF *palette = CHtmlPropMF::of(m_view.projDoc());
        palette && palette->isVisible())
        removeEntry(menu, HtmlPalettePageCommands::CmdCellProperties);
    if (!hasSite()) {
        for (int id : {CmdOpenNewWindow, CmdUpdateDiagram, CmdUpdateDocument, CmdAnalyzeHtml})
            removeEntry(menu, id);
    }
    // The removals above can leave a separator with nothing after it at the end of the menu.
    if (!menu->actions().isEmpty() && menu->actions().last()->isSeparator()) {
        QAction *last = menu->actions().last();
        menu->removeAction(last);
        delete last;
    }
    main->commandRouter().updateActions(menu->actions());
    return menu;
}

void HtmlEditLinks::OnOpenUrl(int id)
{
    // The same conditions as in the update handler, tested again for calls that do not come
    // through an enabled menu entry.
    if (m_view.loadFailed() || !hasSite() || !caretInLink())
        return;
    // The link under the context menu, else the one at the caret.
    QString path;
    HtmlElement element;
    QString href;
    if (!m_hit.isEmpty()) {
        path = HtmlEditEngine::pathOfUrl(
            m_view, QLatin1Char('/') + m_hit.value(QStringLiteral("document")).toString());
        HtmlDocument *tree = m_view.document(path);
        const uint64_t id = m_hit.value(QStringLiteral("element")).toString().toULongLong();
        element = HtmlElement(tree ? HtmlSurfaceIds::find(*tree, id) : nullptr);
        href = m_hit.value(QStringLiteral("href")).toString();
    } else {
        path = m_view.activeDocumentPath();
        element = m_view.GetSelectedEl();
        // Climbs from the selected element to the nearest A with a non-empty href, so a caret in
        // bold text inside a link finds it; an A without href is passed over.
        for (HtmlElement up = element; !up.isNull() && href.isEmpty(); up = up.parent()) {
            if (up.tagName() == QLatin1String("A"))
                href = up.attribute(QStringLiteral("href"));
        }
    }
    // The own element wins over any href found, which then goes unused.
    const HtmlElement atr = HtmlOwnElement::around(element);
    if (!atr.isNull())
        openModelLink(atr, path);
    else
        openPlainLink(id, path, href);
}

void HtmlEditLinks::openModelLink(const HtmlElement &atr, const QString &documentPath)
{
    CProjDoc *doc = m_view.projDoc();
    CDictObj *site = m_view.site();
    CDictObj *obj = HtmlOwnElement::objectOf(doc, atr);
    if (!obj) {
        message(QStringLiteral("Destination could not be found!"));
        return;
    }
    // The page of the same kind as this one first, then the others.
    const QString upper = documentPath.toUpper();
    // For a page ending in "_DN.HTM" the order becomes DN, LD, IN, DN, RM and last the empty
    // suffix; the repeated code costs only a second look at the disk. The first page that exists
    // is opened.
    QStringList suffixes;
    for (const char *code : {"LD", "DN", "IN", "RM"}) {
        if (upper.endsWith(QStringLiteral("_%1.HTM").arg(QLatin1String(code)))) {
            suffixes.append(QLatin1String(code));
            break;
        }
    }
    suffixes << QStringLiteral("LD") << QStringLiteral("IN") << QStringLiteral("DN")
             << QStringLiteral("RM") << QString();
    for (const QString &suffix : suffixes) {
        const QString page = MakeHtmlFilePath(doc, obj, site, suffix);
        if (QFileInfo(page).isFile()) {
            CHtmlEditViewZun2::Open(doc, site, page);
            return;
        }
    }
    message(QStringLiteral("Destination could not be found!"));
}

void HtmlEditLinks::openPlainLink(int id, const QString &documentPath, QString href)
{
    href = href.trimmed();
    const QString scheme = schemeOf(href);
    if (!scheme.isEmpty() && scheme != QLatin1String("FILE")) {
        message(QStringLiteral("Protocol %1 is not (yet) supported!").arg(scheme));
        return;
    }
    if (!scheme.isEmpty())
        CutUrlScheme(&href);
    // An empty link or one to a place in the same page names no other document to open.
    if (href.isEmpty() || href.startsWith(QLatin1Char('#')))
        return;
    QString folder;
    QString name;
    // Links are written percent-encoded, files are not: "my%20page.htm" becomes "my page.htm".
    SplitPath(QUrl::fromPercentEncoding(href.toUtf8()), &folder, &name);
    const QString written = folder.isEmpty() ? name : JoinPath(folder, name);
    // Relative links start at the folder of the document that holds them, and ".." is resolved
    // here: "../c.htm" in "/site/a/b.htm" gives "/site/c.htm". The root test below needs this
    // resolved form.
    const QString target = QDir::cleanPath(
        QDir(QFileInfo(documentPath).path()).absoluteFilePath(QDir::fromNativeSeparators(written)));
    if (!PathIsWithin(target, m_view.rootDir())) {
        message(QStringLiteral("Document '%1' is not located under the root-folder of the site and "
                               "cannot be opened!")
                    .arg(QDir::toNativeSeparators(target)));
        return;
    }
    CProjDoc *doc = m_view.projDoc();
    if (id == CmdOpenNewWindow) {
        CHtmlEditViewZun2::Open(doc, m_view.site(), target);
        return;
    }
    if (!QFileInfo(target).isFile()) {
        message(QStringLiteral("%1 is not found!").arg(QDir::toNativeSeparators(target)));
        return;
    }
    // Asked last, so that the user is not troubled about unsaved changes for a link that cannot be
    // followed.
    if (!m_view.CanCloseDocument())
        return;
    // The hit describes the page being left; kept, it would go on answering for the caret in the
    // new one.
    m_hit.clear();
    m_view.navigateTo(target);
}
