#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

// The program's own window for its help pages, where the desktop has no
// browser to show them: the pages are plain HTML that Qt's text browser
// reads, with their links, back and forward, and the contents page.
class HelpWindow : public QWidget
{
public:
    // contents: the first page of the help ("help.htm").
    HelpWindow(const QUrl &contents, QWidget *parent);

    // Shows the page (a local file, with its anchor) and raises the window.
    void showPage(const QUrl &page);
    QTextBrowser *browser() const { return m_browser; }

private:
    QUrl m_contents;
    QTextBrowser *m_browser; // Owned by the window.
};
