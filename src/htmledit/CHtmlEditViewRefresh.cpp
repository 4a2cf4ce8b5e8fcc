// The view's surface shown again when the program writes anew a file the
// page shows (a diagram's picture renewed by Update Document, a repair or an
// export). The engine keeps what a page fetched for as long as the page is
// shown, whatever the file holds now: the same address fetched again gives
// the old picture. So the page loads again, bypassing every cache; the
// documents are the trees, which the surface is served from, so the user's
// unsaved changes, the history and the selection all stay.
#include "CHtmlEditViewZun2.h"

#include "HtmlSurfaceIds.h"

#include <QDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>

void CHtmlEditViewZun2::filesRewritten(const QStringList &paths)
{
    if (m_bLoadFailed || m_surfaceLost || !m_web || m_refreshDue)
        return;
    const bool shown = std::any_of(paths.begin(), paths.end(), [this](const QString &path) {
        return m_shownFiles.contains(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    });
    if (!shown)
        return;
    // The files of one operation come one by one: the page loads once, when
    // the operation is over.
    m_refreshDue = true;
    QMetaObject::invokeMethod(
        this, [this] { refreshSurface(); }, Qt::QueuedConnection);
}

void CHtmlEditViewZun2::refreshSurface()
{
    m_refreshDue = false;
    if (m_bLoadFailed || m_surfaceLost || !m_web)
        return;
    // While the page loads the selection reports are of the new page's
    // start: the one the user had comes back when it is shown.
    if (!m_selectionAfterRefresh && !m_selection.document.isEmpty())
        m_selectionAfterRefresh = m_selection;
    m_ready = false;
    m_shownFiles.clear();
    for (const auto &sub : m_SubDocList)
        sub->surfaceShownAnew();
    m_web->page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

void CHtmlEditViewZun2::restoreSelection()
{
    if (!m_selectionAfterRefresh)
        return;
    const HtmlEditSelection selection = *m_selectionAfterRefresh;
    m_selectionAfterRefresh.reset();
    HtmlSubDoc *sub = subDoc(selection.document);
    if (!sub || !HtmlSurfaceIds::find(*sub->tree, selection.focus))
        return;
    // A picture selected whole stays so; a caret or a stretch of text
    // becomes the caret where the stretch ended.
    const bool whole = selection.type == HtmlEditSelection::Control;
    placeCaret(sub->path, selection.focus, whole ? 0 : selection.focusOffset, whole);
}
