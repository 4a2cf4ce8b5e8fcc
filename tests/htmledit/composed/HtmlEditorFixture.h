#pragma once

// A site on disk and its pages opened in the HTML editor as the user opens
// them: from the site browser's file list. The editor's web engine starts
// with the first view of the process; every wait is on the view's signals
// or the surface's answers, never a fixed time.
#include "../../exchange/composed/SiteFixture.h"

#include <CDlgInsObjData.h>
#include <CHtmlEditViewZun2.h>
#include <CHtmlPropMF.h>

#include <CSiteDirView.h>
#include <CSiteFileView.h>

#include <CTreeVw.h>

#include <CDiagObj.h>

#include <DiagramPictureHtml.h>
#include <DlgItem.h>
#include <ObjectDataHtml.h>

#include <ChildFrame.h>

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QWindow>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

class HtmlEditorFixture : public SiteFixture
{
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        m_app.useHtmlEditor();
    }

    // Opens the page (relative to the site's root) from the site browser's
    // file list; the view, once its surface is ready (unless told not to
    // wait).
    CHtmlEditViewZun2 *open(const QString &relative, bool wait = true)
    {
        const QModelIndex item = m_app.treeItem(m_doc, m_site);
        if (!CSiteDirView::FindFor(m_doc, m_site)
            && !m_app.contextCommand(m_doc, item, CTreeVw::CmdOpenSite))
            return nullptr;
        CSiteDirView *browser = CSiteDirView::FindFor(m_doc, m_site);
        const QString path = QDir(m_root).filePath(relative);
        if (!browser || !browser->GotoDocument(path, false))
            return nullptr;
        browser->GetParentFrame()->ActivateFrame();
        CSiteFileView *list = browser->fileView();
        list->setFocus();
        list->ApplySelection({QFileInfo(path).fileName()});
        if (!m_app.command(CSiteDirView::CmdOpenDocument))
            return nullptr;
        CHtmlEditViewZun2 *view = CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, path);
        if (wait && view && !view->loadFailed() && !waitReady(view))
            return nullptr;
        return view;
    }

    // The demonstration project with its site laid out at <work>/site.
    void openDemoSite()
    {
        m_doc = m_app.openDemo();
        ASSERT_NE(m_doc, nullptr);
        for (const auto &obj : m_doc->GetObjList()) {
            if (!m_site && obj->typeId() == 142)
                m_site = dynamic_cast<CDictObj *>(obj.get());
            auto *d = dynamic_cast<CDiagObj *>(obj.get());
            if (!m_diagram && d && !d->symbols().empty())
                m_diagram = d;
        }
        ASSERT_NE(m_site, nullptr);
        ASSERT_NE(m_diagram, nullptr);
        m_root = QDir(folder()).filePath(QStringLiteral("site"));
        ASSERT_TRUE(QDir().mkpath(m_root));
        set(m_doc, m_site, 1106, Variant::fromString(m_root));
    }
    // The demonstration diagram's picture with its map in its own element,
    // as Insert Object-data puts it into a page of the folder "html_gen".
    QString diagramPictureGroup()
    {
        ObjectDataContext context;
        context.doc = m_doc;
        context.site = m_site;
        context.pictureFolder = GetSiteGenFolder(m_doc, m_site, 3);
        context.documentFolder = QDir(m_root).filePath(QStringLiteral("html_gen"));
        QString group;
        QString error;
        EXPECT_TRUE(DiagramPictureGroup(context, m_diagram, &group, &error)) << qPrintable(error);
        return group;
    }
    // Selects the demonstration diagram in the project's tree, which then is
    // the window the user is in.
    void selectDiagramInTree()
    {
        CTreeVw *treeView = m_app.tree(m_doc);
        ASSERT_NE(treeView, nullptr);
        treeView->GetParentFrame()->ActivateFrame();
        treeView->selectItem(m_app.treeItem(m_doc, m_diagram));
    }
    // Puts the caret into the element with that id and waits until the view
    // knows it.
    void caretIn(CHtmlEditViewZun2 *view, const QString &id)
    {
        caretAtEnd(view, id);
        ASSERT_TRUE(ComposedApp::waitFor(
            [&] {
                const HtmlElement el = view->GetSelectedEl();
                return !el.isNull() && el.attribute(QStringLiteral("id")) == id;
            },
            20000))
            << qPrintable(id);
    }
    HtmlDocument *tree(CHtmlEditViewZun2 *view) { return view->document(view->topPath()); }

    // Selects the characters from..to of the element's text, and waits
    // until the view knows the selection (a command works on the one the
    // surface reported last); the text selected.
    static QString select(CHtmlEditViewZun2 *view, const QString &id, int from, int to)
    {
        view->surface()->setFocus();
        const QString selected =
            js(view,
               QStringLiteral(
                   "(function () { var d = document; window.focus();"
                   " var el = d.getElementById('%1');"
                   " function at(off) { var t = d.createTreeWalker(el, NodeFilter.SHOW_TEXT), n;"
                   "   while ((n = t.nextNode())) {"
                   "     if (off <= n.nodeValue.length) return [n, off];"
                   "     off -= n.nodeValue.length; } return null; }"
                   " var a = at(%2), b = at(%3);"
                   " d.getSelection().setBaseAndExtent(a[0], a[1], b[0], b[1]);"
                   " return d.getSelection().toString(); })()")
                   .arg(id)
                   .arg(from)
                   .arg(to))
                .toString();
        ComposedApp::waitFor(
            [&] {
                if (view->selection().isCollapsed())
                    return false;
                for (HtmlElement el = view->GetSelectedEl(); !el.isNull(); el = el.parent()) {
                    if (el.attribute(QStringLiteral("id")) == id)
                        return true;
                }
                return false;
            },
            20000);
        return selected;
    }
    // Waits until the view is ready and the properties palette has read
    // it (the palette fills on the turn after the view became ready).
    static bool waitReady(CHtmlEditViewZun2 *view)
    {
        if (!view->isReady()) {
            QSignalSpy ready(view, &CHtmlEditViewZun2::ready);
            if (!ready.wait(60000) && !view->isReady())
                return false;
        }
        return ComposedApp::waitFor([view] { return !CHtmlPropMF::fillDue(view); }, 20000);
    }

public:
    // Runs a script in the bridge's world of the top document (of a view's
    // surface, or of any page of the engine); its result. An answer that
    // comes after the wait gave up has somewhere to go.
    static QVariant js(CHtmlEditViewZun2 *view, const QString &script)
    {
        return js(view->surface()->page(), script);
    }
    static QVariant js(QWebEnginePage *page, const QString &script)
    {
        struct Answer
        {
            QVariant value;
            bool done = false;
        };
        const auto answer = std::make_shared<Answer>();
        page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                            [answer](const QVariant &value) {
                                answer->value = value;
                                answer->done = true;
                            });
        ComposedApp::waitFor([&] { return answer->done; }, 20000);
        return answer->value;
    }

protected:
    static bool waitJs(CHtmlEditViewZun2 *view, const QString &script, const QVariant &expected)
    {
        return ComposedApp::waitFor([&] { return js(view, script) == expected; }, 20000);
    }

    // The middle of the element with that id in the top document, in the
    // surface's coordinates; (-1, -1) when there is no such element.
    static QPoint middleOf(CHtmlEditViewZun2 *view, const QString &id)
    {
        const QVariantList box =
            js(view, QStringLiteral("(function () { var e = document.getElementById('%1');"
                                    " if (!e) return []; var r = e.getBoundingClientRect();"
                                    " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                         .arg(id))
                .toList();
        return box.size() == 2 ? QPoint(int(box[0].toDouble()), int(box[1].toDouble()))
                               : QPoint(-1, -1);
    }

    // Puts the caret at the end of the element with that id (in the frame
    // document `frame`, or the top one) and gives the surface the focus.
    static void caretAtEnd(CHtmlEditViewZun2 *view, const QString &id,
                           const QString &frame = QString())
    {
        const QString doc = frame.isEmpty() ? QStringLiteral("document")
                                            : QStringLiteral("document.getElementsByName('%1')[0]"
                                                             ".contentDocument")
                                                  .arg(frame);
        view->surface()->setFocus();
        js(view, QStringLiteral("(function () { var d = %1; var w = d.defaultView; w.focus();"
                                " var p = d.getElementById('%2'); var r = d.createRange();"
                                " r.selectNodeContents(p); r.collapse(false);"
                                " var s = w.getSelection(); s.removeAllRanges(); s.addRange(r);"
                                " return true; })()")
                     .arg(doc, id));
        // What the page receives of the keys, for the message of a failed
        // wait on typing.
        js(view,
           QStringLiteral("(function () { var d = %1; window.kalvKeys = '';"
                          " ['keydown', 'keypress', 'beforeinput', 'input'].forEach(function (t) {"
                          " d.addEventListener(t, function (e) {"
                          " window.kalvKeys += t + ':' + (e.key || e.inputType) + ' '; }, true);"
                          " }); return true; })()")
               .arg(doc));
        // Keys go where the surface has its focus: wait until it has.
        ComposedApp::waitFor(
            [&] {
                view->surface()->setFocus();
                return js(view, doc + QStringLiteral(".hasFocus()")).toBool();
            },
            20000);
    }
    // Where keys go, for the message of a wait on typing that failed.
    static std::string focusState(CHtmlEditViewZun2 *view)
    {
        QObject *object = QGuiApplication::focusObject();
        QWidget *widget = QApplication::focusWidget();
        const QString surface =
            js(view, QStringLiteral(
                         "(function () { var a = document.activeElement;"
                         " var d = a && a.contentDocument ? a.contentDocument : document;"
                         " var s = d.getSelection(); return 'page focus ' + document.hasFocus()"
                         " + ', active ' + (a ? a.nodeName : '-') + ', caret '"
                         " + (s && s.anchorNode ? s.anchorNode.nodeName + ':' + s.anchorOffset"
                         " : '-') + ' keys ' + window.kalvKeys; })()"))
                .toString();
        QString quick;
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (!window->inherits("QQuickWindow"))
                continue;
            QObject *item = window->property("activeFocusItem").value<QObject *>();
            quick += QStringLiteral(" [quick window active %1, focus item %2]")
                         .arg(window->isActive())
                         .arg(QString::fromLatin1(item ? item->metaObject()->className() : "none"));
        }
        return (quick
                + QStringLiteral(
                      " focus object %1, focus widget %2 (the surface's: %3), active window %4, %5")
                      .arg(QString::fromLatin1(object ? object->metaObject()->className() : "none"),
                           QString::fromLatin1(widget ? widget->metaObject()->className() : "none"),
                           widget == keys(view) ? QStringLiteral("yes") : QStringLiteral("no"),
                           QString::fromLatin1(
                               QApplication::activeWindow()
                                   ? QApplication::activeWindow()->metaObject()->className()
                                   : "none"),
                           surface))
            .toStdString();
    }
    static QWidget *keys(CHtmlEditViewZun2 *view)
    {
        QWidget *proxy = view->surface()->focusProxy();
        return proxy ? proxy : view->surface();
    }
    // Insert Object-data's answer: "Picture" and OK; the dialog's result.
    static int insertPicture(QDialog &dialog)
    {
        auto *picture = GetDlgItemAs<QRadioButton>(&dialog, CDlgInsObjData::IdPicture);
        EXPECT_TRUE(picture && picture->isEnabled());
        if (!picture)
            return int(QDialog::Rejected);
        picture->setChecked(true);
        static_cast<CDlgInsObjData &>(dialog).OnOK();
        return dialog.result();
    }
    // The colour dialog's answer: the colour chosen.
    static ScriptedPrompt::DialogAnswer chooseColour(const QColor &colour)
    {
        return [colour](QDialog &dialog) {
            auto *colors = qobject_cast<QColorDialog *>(&dialog);
            if (!colors)
                return int(QDialog::Rejected);
            colors->setCurrentColor(colour);
            return int(QDialog::Accepted);
        };
    }
    // The element with that id in the document; null when there is none.
    static HtmlElement byId(const HtmlDocument *doc, const QString &id)
    {
        for (const HtmlElement &element : doc->all())
            if (element.attribute(QStringLiteral("id")) == id)
                return element;
        return HtmlElement();
    }
    // The same in the page a test keeps open in m_tree.
    HtmlElement byId(const QString &id) const { return byId(m_tree, id); }
    static QString textOf(HtmlDocument *doc, const QString &id)
    {
        const HtmlElement element = byId(doc, id);
        return element.isNull() ? QStringLiteral("<none>") : element.innerText();
    }
    QByteArray bytes(const QString &relative) const
    {
        QFile file(QDir(m_root).filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    CDiagObj *m_diagram = nullptr;  // of the demonstration project, with symbols
    HtmlDocument *m_tree = nullptr; // the page a test works on, where it keeps one
};
