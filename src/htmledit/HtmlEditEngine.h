#pragma once

#include <QByteArray>
#include <QString>

class QWebEnginePage;
class QWebEngineProfile;

// What serves the pages, pictures and style sheets of one editor view to its
// surface: paths are absolute and already checked to lie in the view's root.
class HtmlSurfaceSource
{
public:
    virtual ~HtmlSurfaceSource() = default;
    virtual QString surfaceRoot() const = 0;
    // The bytes of the file at path and their MIME type; false when there
    // is nothing to serve.
    virtual bool serveSurface(const QString &path, QByteArray *bytes, QByteArray *mimeType) = 0;
};

// The web engine under the editors' surfaces. It starts with the first
// editor view, never before: one profile that keeps nothing on disk, whose
// pages load only through the program's own URL scheme ("kalv://<view>/<path
// below the view's root>") and never from the network.
namespace HtmlEditEngine {

inline const char *Scheme = "kalv";

// The profile, made (and the engine started) on the first call.
QWebEngineProfile *profile();
// Whether the engine was started in this process.
bool started();
// Gives a surface's page the settings every surface runs with: the page's
// own scripts off (the bridge runs in a world of its own), no plugins, no
// reach from the site's files to the network.
void setUpSurfacePage(QWebEnginePage *page);

// The surface address of a file below the source's root, and back: the
// source of a host (null when its view is gone) and the absolute path of an
// address (empty when it leaves the root).
QString registerSource(HtmlSurfaceSource *source);
void unregisterSource(const QString &host);
QString surfaceUrl(const QString &host, const QString &relativePath);
QString pathOfUrl(const HtmlSurfaceSource &source, const QString &urlPath);

// A file the surface asks for that is not one of the view's pages (a
// picture, a style sheet): its bytes and MIME type; false when it cannot be
// read.
bool serveFile(const QString &path, QByteArray *bytes, QByteArray *mimeType);

} // namespace HtmlEditEngine
