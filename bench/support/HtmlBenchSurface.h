#pragma once

#include "HtmlDocument.h"
#include "HtmlEditBridge.h"
#include "HtmlSurfaceIds.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>
#include <QVariant>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

// The HTML editor's surface as the editor sets it up (page scripts off, the
// bridge in a world of its own, design mode), showing a tree; the benchmarks
// patch it as the editor does and time what the surface does with it.
class HtmlBenchSurface
{
public:
    // The page's document path as the bridge names it.
    static QString path() { return QStringLiteral("site/other/units.htm"); }

    explicit HtmlBenchSurface(const HtmlDocument &tree)
    {
        auto *page = new QWebEnginePage(&m_view);
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        QWebEngineScript bridgeScript;
        bridgeScript.setSourceCode(HtmlEditBridge::script());
        bridgeScript.setWorldId(QWebEngineScript::ApplicationWorld);
        bridgeScript.setInjectionPoint(QWebEngineScript::DocumentReady);
        bridgeScript.setRunsOnSubFrames(false);
        page->scripts().insert(bridgeScript);
        auto *bridge = new HtmlEditBridge(page);
        auto *channel = new QWebChannel(page);
        channel->registerObject(QStringLiteral("bridge"), bridge);
        page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
        m_view.setPage(page);
        m_view.resize(1000, 800);
        m_view.show();
        QEventLoop loading;
        QObject::connect(bridge, &HtmlEditBridge::documentsLoaded, &loading, &QEventLoop::quit);
        QTimer::singleShot(120000, &loading, &QEventLoop::quit);
        page->setContent(HtmlSurfaceIds::surfaceBytes(tree), QStringLiteral("text/html"),
                         QUrl(QStringLiteral("file:///") + path()));
        loading.exec();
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
    // patch took in the surface and the layout's, in milliseconds, and the
    // patch's answer.
    struct Timing
    {
        double patch = 0;
        double layout = 0;
        QVariant answer;
    };
    Timing patchAndLayOut(const QString &patch)
    {
        const QVariantList got =
            run(QStringLiteral("(function () { var t0 = performance.now(); var answer = %1;"
                               " var t1 = performance.now(); var h = document.body.offsetHeight;"
                               " var t2 = performance.now(); return [answer, t1 - t0, t2 - t1, h];"
                               " })()")
                    .arg(patch))
                .toList();
        if (got.size() != 4)
            return {};
        return {got[1].toDouble(), got[2].toDouble(), got[0]};
    }

private:
    QWebEngineView m_view;
};
