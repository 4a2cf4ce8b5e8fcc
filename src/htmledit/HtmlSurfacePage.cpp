#include "HtmlSurfacePage.h"

bool HtmlSurfacePage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                              bool isMainFrame)
{
    switch (type) {
    case NavigationTypeLinkClicked:
    case NavigationTypeFormSubmitted:
    case NavigationTypeBackForward:
    case NavigationTypeRedirect:
        return false;
    case NavigationTypeTyped:
    case NavigationTypeReload:
    case NavigationTypeOther:
        break;
    }
    // The frames of a frameset load their pages as the page asks, and as the
    // view changes them: the top shows only the view's own page.
    return !isMainFrame
           || (url.scheme() == m_ownUrl.scheme() && url.host() == m_ownUrl.host()
               && url.path(QUrl::FullyDecoded) == m_ownUrl.path(QUrl::FullyDecoded));
}
