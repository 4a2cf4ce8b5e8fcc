#include "CHtmlPropMF.h"

#include "CHtmlEditViewZun2.h"
#include "CHtmlPPEmpty.h"
#include "CHtmlPPImage.h"
#include "CHtmlPPZun.h"
#include "HtmlEditFormatting.h"
#include "HtmlEditSelection.h"
#include "HtmlPalettePage.h"
#include "HtmlSurfaceIds.h"
#include "HtmlTablePage.h"
#include "HtmlTextPage.h"

#include <CProjDoc.h>

#include <ChildFrame.h>
#include <CmdUI.h>
#include <Settings.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMdiArea>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QHash<const CProjDoc *, QPointer<CHtmlPropMF>> &palettes()
{
    static QHash<const CProjDoc *, QPointer<CHtmlPropMF>> all;
    return all;
}

// Shows a palette without taking the keyboard away from where the user
// works: the window and the widget that had it keep it.
void showKeepingFocus(QWidget *palette)
{
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    palette->show();
    if (active && active != palette)
        active->activateWindow();
    if (focus)
        focus->setFocus();
}

} // namespace

CHtmlPropMF::CHtmlPropMF(CProjDoc *project, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_project(project)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("HTML Properties"));
    m_pages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_pPageEmpty = new CHtmlPPEmpty(this);
    addPage(Empty, m_pPageEmpty);
    addPage(Table, new HtmlTablePage(this));
    addPage(Text, new HtmlTextPage(this));
    addPage(Picture, new CHtmlPPImage(this));
    addPage(Metadata, new CHtmlPPZun(this));
    showPage(m_pPageEmpty);
    connect(new QShortcut(switchKey(), this), &QShortcut::activated, this,
            &CHtmlPropMF::giveFocusBack);
}

CHtmlPropMF::~CHtmlPropMF()
{
    Settings::WriteProfileInt(settingsSection(), QStringLiteral("wndLeftPos"), pos().x());
    Settings::WriteProfileInt(settingsSection(), QStringLiteral("wndTopPos"), pos().y());
    auto &all = palettes();
    if (all.value(m_project) == this)
        all.remove(m_project);
}

QKeySequence CHtmlPropMF::switchKey()
{
    return QKeySequence(Qt::ALT | Qt::Key_F6);
}

void CHtmlPropMF::takeFocus()
{
    HtmlPalettePage *page = currentPage();
    if (!page || !isVisible())
        return;
    activateWindow();
    raise();
    for (QWidget *next = page->nextInFocusChain(); next && next != page;
         next = next->nextInFocusChain()) {
        if (page->isAncestorOf(next) && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void CHtmlPropMF::giveFocusBack()
{
    CommitPageEdit();
    if (!m_pView)
        return;
    m_pView->window()->activateWindow();
    m_pView->FocusAtCaret();
}

void CHtmlPropMF::addPage(Kind kind, HtmlPalettePage *page)
{
    m_page[kind] = page;
    m_pages->addWidget(page);
}

QRect CHtmlPropMF::desktop() const
{
    const QWidget *over = m_pView ? static_cast<const QWidget *>(m_pView.data()) : parentWidget();
    const QScreen *screen =
        over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void CHtmlPropMF::placeOnScreen(CHtmlEditViewZun2 *view)
{
    // The size the pages want, as they will be shown.
    ensurePolished();
    m_pages->ensurePolished();
    layout()->activate();
    adjustSize();
    // With no place kept: near the right edge of the screen, at its top, but
    // below the editor's tool bar, which it would hide.
    const QRect screen = desktop();
    int top = screen.top();
    if (const QToolBar *bar = view && view->formatting() ? view->formatting()->toolBar() : nullptr;
        bar && bar->isVisible())
        top = std::max(top, bar->mapToGlobal(QPoint(0, bar->height())).y());
    const QString section = settingsSection();
    const int left = Settings::GetProfileInt(section, QStringLiteral("wndLeftPos"),
                                             screen.right() + 1 - width() - 39);
    top = Settings::GetProfileInt(section, QStringLiteral("wndTopPos"), top);
    move(left, top);
    keepOnScreen();
}

void CHtmlPropMF::keepOnScreen()
{
    // A place kept from a larger screen, or a page wider than the last,
    // moves it back; it is never wider or taller than the screen.
    const QRect screen = desktop();
    setMaximumSize(screen.size());
    const QRect frame = frameGeometry();
    const int left =
        std::max(screen.left(), std::min(frame.left(), screen.right() + 1 - frame.width()));
    const int top =
        std::max(screen.top(), std::min(frame.top(), screen.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top())
        move(pos() + QPoint(left - frame.left(), top - frame.top()));
}

CHtmlPropMF *CHtmlPropMF::of(const CProjDoc *project)
{
    return project ? palettes().value(project).data() : nullptr;
}

CHtmlPropMF *CHtmlPropMF::OpenHtmlProperties(CHtmlEditViewZun2 *view)
{
    CProjDoc *project = view ? view->projDoc() : nullptr;
    if (!project)
        return nullptr;
    CHtmlPropMF *palette = of(project);
    const bool made = !palette;
    if (made) {
        palette = new CHtmlPropMF(project, view->window());
        palettes().insert(project, palette);
        palette->placeOnScreen(view);
    }
    palette->InitFromView(view);
    if (made && s_on)
        showKeepingFocus(palette);
    return palette;
}

void CHtmlPropMF::ShowHtmlPropertiesWnd(bool show, const CProjDoc *project)
{
    if (!s_on)
        return;
    for (const QPointer<CHtmlPropMF> &palette : std::as_const(palettes())) {
        if (!palette)
            continue;
        if (show && palette->m_project == project) {
            if (!palette->isVisible())
                showKeepingFocus(palette);
        } else if (palette->isVisible() && !palette->m_dragRunning) {
            palette->hide();
        }
    }
}

void CHtmlPropMF::registerOn(CHtmlEditViewZun2 &view)
{
    CHtmlEditViewZun2 *v = &view;
    view.onCommand(CmdShowHtmlProperties, [v] {
        if (v->loadFailed())
            return;
        if (CHtmlPropMF *palette = of(v->projDoc())) {
            palette->ShowPalette(!s_on);
        } else {
            s_on = true;
            OpenHtmlProperties(v);
        }
        v->FocusAtCaret();
    });
    view.onUpdate(CmdShowHtmlProperties, [v](CmdUI &ui) {
        ui.enable(!v->loadFailed());
        const CHtmlPropMF *palette = of(v->projDoc());
        ui.setChecked(palette && palette->isVisible());
    });
    // The view's first showing makes the palette; every report of the
    // selection, and every change of the documents but a page's own writes
    // (the page loads again after those), refills it, except while a page's
    // choose-target drag shows its pick in a field.
    auto *toPalette =
        new QShortcut(switchKey(), v, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(toPalette, &QShortcut::activated, v, [v] {
        if (CHtmlPropMF *palette = of(v->projDoc()))
            palette->takeFocus();
    });
    const auto refill = [v] {
        s_fillDue.remove(v);
        CHtmlPropMF *palette = of(v->projDoc());
        HtmlPalettePage *page = palette ? palette->currentPage() : nullptr;
        if (!palette)
            OpenHtmlProperties(v);
        else if (!(page && page->isWriting()) && !palette->isDragRunning()
                 && !palette->heldByAnotherView(v))
            palette->InitFromView(v);
    };
    // A page that became ready takes the user's keys before the palette
    // reads it (on a large page that read takes a noticeable time): the
    // palette fills on the next turn of the event loop, unless a report
    // filled it before, and meanwhile shows nothing of what the view held
    // before it loaded.
    QObject::connect(v, &CHtmlEditViewZun2::ready, v, [v, refill] {
        if (CHtmlPropMF *palette = of(v->projDoc()); palette && palette->m_pView == v) {
            palette->showPage(palette->m_pPageEmpty);
            palette->m_pPageEmpty->setInfo(QString());
            palette->m_pPageEmpty->fill(v, QString(), 0);
        }
        s_fillDue.insert(v);
        QTimer::singleShot(0, v, [v, refill] {
            if (s_fillDue.contains(v))
                refill();
        });
    });
    QObject::connect(v, &QObject::destroyed, v, [v] { s_fillDue.remove(v); });
    QObject::connect(v, &CHtmlEditViewZun2::selectionChanged, v, refill);
    QObject::connect(v, &CHtmlEditViewZun2::treeChanged, v, refill);
}

void CHtmlPropMF::ShowPalette(bool on)
{
    s_on = on;
    // While off it only followed the view: it shows what is selected now.
    if (on && m_pView)
        InitFromView(m_pView);
    if (on && !isVisible())
        showKeepingFocus(this);
    else if (!on && isVisible())
        hide();
}

CHtmlEditViewZun2 *CHtmlPropMF::view() const
{
    return m_pView;
}

bool CHtmlPropMF::heldByAnotherView(const CHtmlEditViewZun2 *view) const
{
    if (!m_pView || m_pView == view)
        return false;
    // The area's current window stays current while the palette, a window
    // of its own, is the active one.
    const ChildFrame *frame = view->GetParentFrame();
    const QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    return area && area->currentSubWindow() != frame;
}

HtmlPalettePage *CHtmlPropMF::currentPage() const
{
    return qobject_cast<HtmlPalettePage *>(m_pages->currentWidget());
}

void CHtmlPropMF::showPage(HtmlPalettePage *page)
{
    if (m_pages->currentWidget() != page)
        m_pages->setCurrentWidget(page);
    setWindowTitle(page->caption());
}

void CHtmlPropMF::follow(CHtmlEditViewZun2 *view)
{
    connect(view, &QObject::destroyed, this, &CHtmlPropMF::viewClosed, Qt::UniqueConnection);
}

void CHtmlPropMF::viewClosed()
{
    for (CHtmlEditViewZun2 *view : CHtmlEditViewZun2::allViews()) {
        if (view->projDoc() == m_project)
            return;
    }
    // The project's last editor view closed: so does its palette, keeping
    // its place for the next.
    palettes().remove(m_project);
    hide();
    deleteLater();
}

bool CHtmlPropMF::InitFromView(CHtmlEditViewZun2 *view)
{
    if (!view)
        return false;
    // While the user works in the palette the page stays as it is.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        return false;
    follow(view);
    m_pView = view;
    if (!s_on)
        return false;
    const QString path = view->activeDocumentPath();
    if (view->loadFailed() || !view->document(path))
        return false;
    m_document = path;

    const HtmlElement element = view->GetSelectedEl();
    uint64_t id = HtmlSurfaceIds::idOf(element.node());
    Kind kind = Empty;
    QString info;
    if (view->selection().type != HtmlEditSelection::Control) {
        const HtmlElement own(HtmlEditSelect::enclosing(element.node(), QStringLiteral("atr")));
        kind = own.isNull() ? Text : Metadata;
        if (!own.isNull())
            id = HtmlSurfaceIds::idOf(own.node());
    } else if (element.tagName() == QLatin1String("IMG")) {
        kind = Picture;
    } else if (element.tagName() == QLatin1String("TABLE")) {
        kind = Table;
    } else if (!element.isNull()) {
        info = QStringLiteral("Current object has HTML-tag ") + element.tagName();
    }
    HtmlPalettePage *target = m_page[kind];
    if (!target) {
        target = m_pPageEmpty;
        info = CHtmlPPEmpty::noProperties();
    }
    showPage(target);
    if (!info.isEmpty())
        m_pPageEmpty->setInfo(info);
    target->fill(view, path, id);
    return true;
}

bool CHtmlPropMF::CommitPageEdit()
{
    HtmlPalettePage *page = currentPage();
    return !page || page->CommitActiveEditor();
}

void CHtmlPropMF::closeEvent(QCloseEvent *event)
{
    // The close box switches the palettes off; the window stays for later.
    s_on = false;
    hide();
    event->ignore();
}

bool CHtmlPropMF::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate && s_on && !m_dragRunning)
        CommitPageEdit();
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        keepOnScreen();
    return done;
}
