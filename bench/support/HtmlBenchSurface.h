#pragma once

#include "HtmlDocument.h"
#include "HtmlEditBridge.h"
#include "HtmlEditEngine.h"
#include "HtmlSurfaceIds.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>
#include <utility>

// The HTML editor's surface as the editor sets it up (the editor's engine
// profile and URL scheme, page scripts off, the bridge in a world of its own,
// design mode), showing a tree as the page at path() below a site folder
// whose other files (pictures) it serves as the editor does; the benchmarks
// patch it as the editor does and time what the surface does with it.
class HtmlBenchSurface : public HtmlSurfaceSource
{
public:
    // The page's document path as the bridge names it.
    static QString path() { return QStringLiteral("site/other/units.htm"); }

    // The editor's surface, or the web engine alone: the page in design
    // mode with no bridge (what a patch costs the engine whatever the
    // bridge does; patch it with barePatch's scripts).
    enum class Kind {
        Editor,
        Bare
    };

    // siteRoot: the folder holding "site/"; none: an empty one.
    explicit HtmlBenchSurface(const HtmlDocument &tree, const QString &siteRoot = QString(),
                              Kind kind = Kind::Editor)
        : m_root(siteRoot.isEmpty() ? m_emptyRoot.path() : siteRoot),
          m_page(HtmlSurfaceIds::surfaceBytes(tree))
    {
        m_host = HtmlEditEngine::registerSource(this);
        auto *page = new QWebEnginePage(HtmlEditEngine::profile(), &m_view);
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        QEventLoop loading;
        if (kind == Kind::Editor) {
            HtmlEditBridge::addScripts(page);
            auto *bridge = new HtmlEditBridge(page);
            auto *channel = new QWebChannel(page);
            channel->registerObject(QStringLiteral("bridge"), bridge);
            page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
            QObject::connect(bridge, &HtmlEditBridge::documentsLoaded, &loading, &QEventLoop::quit);
        } else {
            QWebEngineScript editable;
            editable.setSourceCode(QStringLiteral("document.designMode = 'on';"));
            editable.setWorldId(QWebEngineScript::ApplicationWorld);
            editable.setInjectionPoint(QWebEngineScript::DocumentCreation);
            editable.setRunsOnSubFrames(false);
            page->scripts().insert(editable);
            QObject::connect(page, &QWebEnginePage::loadFinished, &loading, &QEventLoop::quit);
        }
        m_view.setPage(page);
        m_view.resize(1000, 800);
        m_view.show();
        QTimer::singleShot(120000, &loading, &QEventLoop::quit);
        page->setUrl(QUrl(HtmlEditEngine::surfaceUrl(m_host, path())));
        loading.exec();
    }
    ~HtmlBenchSurface() override { HtmlEditEngine::unregisterSource(m_host); }

    // HtmlSurfaceSource: the page, else the site's files as the editor
    // serves them, counting the files and the time serving them took.
    QString surfaceRoot() const override { return m_root; }
    bool serveSurface(const QString &file, QByteArray *bytes, QByteArray *mimeType) override
    {
        if (file == m_root + QLatin1Char('/') + path()) {
            *bytes = m_page;
            *mimeType = "text/html;charset=utf-8";
            return true;
        }
        QElapsedTimer timer;
        timer.start();
        const bool served = m_servesFiles && HtmlEditEngine::serveFile(file, bytes, mimeType);
        m_serving += timer.nsecsElapsed() / 1e6;
        ++m_asked;
        return served;
    }
    // Off: every file but the page is refused (what the engine's requests
    // cost without our serving).
    void setServesFiles(bool serves) { m_servesFiles = serves; }
    // The files asked for and the milliseconds it took since the last call.
    std::pair<int, double> takeAsked()
    {
        return {std::exchange(m_asked, 0), std::exchange(m_serving, 0)};
    }

    // Runs a script in the bridge's world without waiting, as the editor
    // does.
    void send(const QString &script)
    {
        m_view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
    }
    // Runs a script in the bridge's world and waits for its answer.
    QVariant run(const QString &script)
    {
        QVariant answer;
        QEventLoop loop;
        m_view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                     [&](const QVariant &value) {
                                         answer = value;
                                         loop.quit();
                                     });
        loop.exec();
        return answer;
    }

    // A script that gives the page's elements their states as the
    // editor's patch does, with nothing of the bridge's: each patch is
    // [id, attributes, content or null]; its value is the number patched.
    static QString barePatch(const QJsonArray &patches)
    {
        return QStringLiteral("(function (patches) { var index = {};"
                              " var all = document.querySelectorAll('[data-kid]');"
                              " for (var i = 0; i < all.length; ++i)"
                              "   index[all[i].getAttribute('data-kid')] = all[i];"
                              " for (var p = 0; p < patches.length; ++p) {"
                              "   var el = index[patches[p][0]];"
                              "   for (var a = 0; a < patches[p][1].length; ++a)"
                              "     el.setAttribute(patches[p][1][a][0], patches[p][1][a][1]);"
                              "   if (patches[p][2] !== null) el.innerHTML = patches[p][2];"
                              " }"
                              " return patches.length; })(%1)")
            .arg(QString::fromUtf8(QJsonDocument(patches).toJson(QJsonDocument::Compact)));
    }

    // Waits until the surface has drawn two frames since: what an earlier
    // patch left to do (drawing, pictures) is not timed with the next one.
    void settle()
    {
        run(QStringLiteral("window.kalvBenchFrames = 0; requestAnimationFrame(function () {"
                           " requestAnimationFrame(function () { window.kalvBenchFrames = 2; });"
                           " }); 0"));
        for (int tries = 0; tries < 500; ++tries) {
            if (run(QStringLiteral("window.kalvBenchFrames")).toInt() == 2)
                return;
        }
    }

    // Runs the editor's patch script, then lays the page out: the time the
    // patch took in the surface and the layout's, in milliseconds, the
    // patch's answer, and the time from the call to the script's start and
    // from its end to the answer's arrival (system clock on both sides).
    struct Timing
    {
        double patch = 0;
        double layout = 0;
        QVariant answer;
        double toStart = 0;
        double toAnswer = 0;
    };
    Timing patchAndLayOut(const QString &patch)
    {
        const qint64 called = QDateTime::currentMSecsSinceEpoch();
        const QVariantList got =
            run(QStringLiteral("(function () { var s = Date.now(); var t0 = performance.now();"
                               " var answer = %1; var t1 = performance.now();"
                               " var h = document.body.offsetHeight; var t2 = performance.now();"
                               " return [answer, t1 - t0, t2 - t1, h, s, Date.now()]; })()")
                    .arg(patch))
                .toList();
        const qint64 answered = QDateTime::currentMSecsSinceEpoch();
        if (got.size() != 6)
            return {};
        return {got[1].toDouble(), got[2].toDouble(), got[0], got[4].toDouble() - double(called),
                double(answered) - got[5].toDouble()};
    }

    // The milliseconds the engine takes to lay every line of the page out
    // again, the page otherwise unchanged (the body made a few pixels
    // narrower): what a patch's layout compares with, in the same process.
    double wholeLayout()
    {
        const double ms =
            run(QStringLiteral("(function () { var body = document.body;"
                               " var was = body.getAttribute('style'); body.offsetHeight;"
                               " var t0 = performance.now();"
                               " body.style.width = (innerWidth - 40) + 'px';"
                               " body.offsetHeight; var t1 = performance.now();"
                               " if (was === null) body.removeAttribute('style');"
                               " else body.setAttribute('style', was);"
                               " body.offsetHeight; return t1 - t0; })()"))
                .toDouble();
        settle();
        return ms;
    }

    // Waits until every picture of the page has loaded or failed.
    void waitForPictures()
    {
        for (int tries = 0; tries < 100000; ++tries) {
            if (run(QStringLiteral("Array.prototype.every.call(document.images,"
                                   " function (i) { return i.complete; })"))
                    .toBool())
                return;
        }
    }

private:
    QTemporaryDir m_emptyRoot;
    QString m_root;
    QByteArray m_page;
    QString m_host;
    QWebEngineView m_view;
    bool m_servesFiles = true;
    int m_asked = 0;
    double m_serving = 0;
};
