#include "HtmlEditEngine.h"

#include <SitePaths.h>

#include <COutputBar.h>

#include <BoundedFileRead.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <unistd.h>

namespace HtmlEditEngine {

namespace {

// The most the surface is served of one file (a picture, a style sheet).
constexpr qint64 MaxServedBytes = qint64(256) * 1024 * 1024;

QHash<QString, HtmlSurfaceSource *> &sources()
{
    static QHash<QString, HtmlSurfaceSource *> all;
    return all;
}

bool s_started = false;

// The scheme must be known before the engine starts: it is registered when
// the editor's module loads. That starts nothing. (The shared OpenGL contexts
// the engine needs are asked for by the program's start, before the
// application object exists.)
struct SchemeRegistration
{
    SchemeRegistration()
    {
        QWebEngineUrlScheme scheme(Scheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
                        | QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
};
const SchemeRegistration s_registration;

class SchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        HtmlSurfaceSource *source = sources().value(url.host());
        const QString path = source ? pathOfUrl(*source, url.path()) : QString();
        QByteArray bytes;
        QByteArray mimeType;
        if (path.isEmpty() || !source->serveSurface(path, &bytes, &mimeType)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *buffer = new QBuffer(job);
        buffer->setData(bytes);
        job->reply(mimeType, buffer);
    }
};

// Every request that would leave the program's own pages is refused.
class NoNetwork : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String(Scheme) && scheme != QLatin1String("data")
            && scheme != QLatin1String("about") && scheme != QLatin1String("qrc"))
            info.block(true);
    }
};

// Every editor view shows pages of the program's own (no network, page
// scripts off), each under a host of its own: left alone the engine starts a
// renderer process per view, 50-250 MB each on a large page. One renderer
// serves them all. Read by the engine when it starts; flags the user set
// are kept.
void shareOneRenderer()
{
    const QByteArray limit = QByteArrayLiteral("--renderer-process-limit=1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--renderer-process-limit"))
        return;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? limit : flags + ' ' + limit);
}

} // namespace

QWebEngineProfile *profile()
{
    static QWebEngineProfile *made = nullptr;
    if (made)
        return made;
    // The renderer's sandbox refuses to run for the super-user.
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (COutputBar *bar = COutputBar::current())
            bar->AddLine(QStringLiteral("The HTML editor runs without the renderer's sandbox: "
                                        "the program runs as the super-user."),
                         0);
    }
    shareOneRenderer();
    s_started = true;
    made = new QWebEngineProfile(QCoreApplication::instance());
    made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    made->installUrlSchemeHandler(Scheme, new SchemeHandler(made));
    made->setUrlRequestInterceptor(new NoNetwork(made));
    return made;
}

bool started()
{
    return s_started;
}

void setUpSurfacePage(QWebEnginePage *page)
{
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
}

QString registerSource(HtmlSurfaceSource *source)
{
    static int count = 0;
    const QString host = QStringLiteral("v%1").arg(++count);
    sources().insert(host, source);
    return host;
}

void unregisterSource(const QString &host)
{
    sources().remove(host);
}

QString surfaceUrl(const QString &host, const QString &relativePath)
{
    QUrl url;
    url.setScheme(QLatin1String(Scheme));
    url.setHost(host);
    QString path = relativePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    url.setPath(QLatin1Char('/') + path);
    return url.toString(QUrl::FullyEncoded);
}

QString pathOfUrl(const HtmlSurfaceSource &source, const QString &urlPath)
{
    const QString root = QDir::cleanPath(source.surfaceRoot());
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + urlPath);
    return PathIsWithin(path, root) ? path : QString();
}

bool serveFile(const QString &path, QByteArray *bytes, QByteArray *mimeType)
{
    // A file of the site that never ends (a device or a pipe under a page's
    // name) is not served rather than read for ever.
    if (ReadFileBounded(path, MaxServedBytes, bytes) != BoundedRead::Whole)
        return false;
    *mimeType = QMimeDatabase().mimeTypeForFile(path).name().toLatin1();
    return true;
}

} // namespace HtmlEditEngine
