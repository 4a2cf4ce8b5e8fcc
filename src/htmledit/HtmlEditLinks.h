#pragma once

#include <HtmlElement.h>

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class CHtmlEditViewZun2;

// The editor's own context menu over its surface, and following the link
// under it: Open (in this window, after the question about unsaved
// changes) and Open in new window. A link bound to a model object leads to
// the object's generated page; a plain link to the page it names, which
// must lie below the site's root folder.
class HtmlEditLinks : public QObject
{
    Q_OBJECT

public:
    enum : int {
        MenuId = 212,
        CmdEditDiagram = 33307,
        CmdUpdateDiagram = 33330,
        CmdUpdateDocument = 33331,
        CmdOpen = 33305,
        CmdOpenNewWindow = 33306,
        CmdAnalyzeHtml = 33315,
    };

    // What lies at a point of the surface, as the surface answers it:
    // "document" (path below the root), "element" (id), "tag", "name",
    // "href" and "linkElement" (id of the link's element).
    using Hit = QVariantMap;

    explicit HtmlEditLinks(CHtmlEditViewZun2 &view);

    // A right click at the point of the surface: the caret goes there (a
    // picture there is selected) and the menu opens.
    void OnShowContextMenu(const QPoint &surfacePoint);
    // The menu for what was hit, its entries updated (owned by the caller).
    QMenu *createContextMenu(const Hit &hit, QWidget *parent);
    // The menu on screen, null when none is.
    QMenu *shownMenu() const { return m_shown; }

    void OnOpenUrl(int id);

private:
    // The view's selection becomes what the click at the hit made it.
    void takeSelectionOf(const Hit &hit);
    bool caretInLink() const;
    bool hasSite() const;
    void openModelLink(const HtmlElement &atr, const QString &documentPath);
    void openPlainLink(int id, const QString &documentPath, QString href);

    CHtmlEditViewZun2 &m_view;
    Hit m_hit;
    QPointer<QMenu> m_shown;
};
