#pragma once

#include <QUrl>
#include <QWebEnginePage>

// The page of an editor's surface. It shows what the view shows it and
// nothing else: a page's own redirects (a META refresh), links, forms and
// history never take the surface elsewhere, where the view would type into
// a page its caption does not name, or into the engine's error page.
class HtmlSurfacePage : public QWebEnginePage
{
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

    // The address the view loads; the only one the main frame may show.
    void setOwnUrl(const QUrl &url) { m_ownUrl = url; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QUrl m_ownUrl;
};
