/*
 * Wraps a text browser in a window with a toolbar for moving between pages. Construction loads no
 * page: showPage sets one, and from then on the browser's own history decides which toolbar
 * buttons can be used.
 */
#include "HelpWindow.h"

#include <QDesktopServices>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

HelpWindow::HelpWindow(const QUrl &contents, QWidget *parent)
    : QWidget(parent, Qt::Window), m_contents(contents), m_browser(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("Kalvenorium Help"));
    setObjectName(QStringLiteral("HelpWindow"));
    // Pages of the web, should a help page lead there, are the desktop's.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);

    auto *bar = new QToolBar(this);
    QAction *back = bar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")),
                                   QStringLiteral("Back"), m_browser, &QTextBrowser::backward);
    QAction *forward = bar->addAction(QIcon::fromTheme(QStringLiteral("go-next")),
                                      QStringLiteral("Forward"), m_browser, &QTextBrowser::forward);
    // The contents address is read when the button is pressed, and the page enters the history
    // like any other, so Back leads from it to the page left.
    bar->addAction(QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("Contents"), this,
                   [this] { m_browser->setSource(m_contents); });
    // A new browser has no history, so both start disabled; the browser's signals switch them from
    // then on.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser);
    resize(720, 640);
}

// Works for a hidden window and for one already open, whose page is replaced. show() comes before
// the other two calls because a hidden window cannot be activated.
void HelpWindow::showPage(const QUrl &page)
{
    m_browser->setSource(page);
    show();
    raise();
    activateWindow();
}
