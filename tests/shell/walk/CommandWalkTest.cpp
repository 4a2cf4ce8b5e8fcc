// Every command a user can reach, in every kind of window the program shows:
// each enabled item of the menu bar, the tool bars and the window's context
// menus, with nothing, one thing and several things selected, runs and
// returns in time without a critical message, and the project still saves
// and reads back after it. Dialogs that open are closed with Escape, as a
// user who changed their mind closes them; a command that asked in a dialog
// runs once more with Return pressed on what its dialogs propose. A step a
// command makes is undone at once, as a user tries Undo.
//
// The whole walk takes minutes; a run walks a share of each window's
// commands chosen by a seed (printed; KALV_COMMAND_WALK_SEED chooses
// another share). KALV_COMMAND_WALK=all walks them all;
// KALV_COMMAND_WALK_ONLY and KALV_COMMAND_WALK_SKIP (command ids, commas
// between) walk only those or leave them out, and KALV_COMMAND_WALK_VERBOSE
// names each command as it runs.
#include "ComposedApp.h"
#include "ObjectListSupport.h"
#include "TestPaths.h"

#include <CMainFrame.h>
#include <CZunApp.h>

#include <CHtmlEditViewZun2.h>
#include <CHtmlPropMF.h>

#include <CDiffVw.h>
#include <CSiteDirView.h>
#include <CSiteFileView.h>
#include <ProjectDiffImport.h>
#include <ProjectExchange.h>

#include <CListVw.h>
#include <CMatObj.h>
#include <CMatVw.h>
#include <CTreeModel.h>
#include <CTreeVw.h>

#include <CDiagObj.h>
#include <CDiagRel.h>
#include <CDiagRelLine.h>
#include <CDiagRelRect.h>
#include <CDiagVw.h>

#include <CDictObj.h>
#include <CDictVwObj.h>
#include <CObj.h>
#include <CProjDoc.h>

#include <ChildFrame.h>
#include <CommandId.h>
#include <CommandRouter.h>
#include <DocManager.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWebEngineView>
#include <QWidgetAction>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Commands the walk leaves alone, and why.
const std::map<int, const char *> &commandsLeftOut()
{
    static const std::map<int, const char *> left = {
        {CommandId::AppExit, "leaves the program"},
        {CommandId::FileClose, "closes the project the walk is in"},
        {CommandId::FilePrint, "prints on a printer"},
        {CommandId::FilePrintDirect, "prints on a printer"},
        {CommandId::FileSendMail, "starts the mail program"},
        {CommandId::HelpFinder, "shows help in a browser"},
        {CommandId::HelpIndex, "shows help in a browser"},
        {CommandId::HelpUsing, "shows help in a browser"},
        {CommandId::Help, "shows help in a browser"},
        {CommandId::ContextHelp, "shows help in a browser"},
        // The program's own folder here is the build's, which every other
        // test reads as it runs.
        {CZunApp::CmdExtractTemplates, "writes the program's own folder"},
        {CZunApp::CmdExtractDemo, "writes the program's own folder"},
    };
    return left;
}

constexpr int OrgUnit = 3;
// The share a run walks unless told otherwise: the same in every run, so
// that a red run is the change's doing.
constexpr quint32 DefaultSeed = 2461391;
constexpr int SiteType = 142;
constexpr std::chrono::seconds CommandLimit(60);

// Ends the process, naming the command, when a command does not return in
// time: a hung command would hold the run until ctest's limit and say
// nothing of where it hung.
class Watchdog
{
public:
    Watchdog() : m_thread([this] { run(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void arm(const QString &what)
    {
        std::lock_guard lock(m_mutex);
        m_what = what.toStdString();
        m_deadline = std::chrono::steady_clock::now() + CommandLimit;
        m_armed = true;
        m_wake.notify_all();
    }
    void disarm()
    {
        std::lock_guard lock(m_mutex);
        m_armed = false;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            if (!m_armed) {
                m_wake.wait(lock);
                continue;
            }
            m_wake.wait_until(lock, m_deadline);
            if (m_armed && !m_quit && std::chrono::steady_clock::now() >= m_deadline) {
                std::fprintf(stderr, "A command did not return within %lld s: %s\n",
                             static_cast<long long>(CommandLimit.count()), m_what.c_str());
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_armed = false;
    bool m_quit = false;
    std::string m_what;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
};

// The critical messages Qt and the program print (a failed check of Qt's own,
// a broken invariant the program reports): each is a fault of the command
// that ran.
class CriticalMessages
{
public:
    CriticalMessages() { s_previous = qInstallMessageHandler(&CriticalMessages::handle); }
    ~CriticalMessages() { qInstallMessageHandler(s_previous); }
    QStringList take() { return std::exchange(s_messages, {}); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            s_messages.append(text);
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_messages;
};

// One entry of a menu or tool bar: its command id, or where no id is given,
// its place by the texts of the menus above it.
struct Entry
{
    int id = 0;
    QString path;
    bool enabled = false;

    QString key() const { return id != 0 ? QString::number(id) : path; }
};

QString plain(const QAction *action)
{
    return action->text().remove(QLatin1Char('&'));
}

// The entries of the actions and of their submenus, each submenu updated as
// it opens.
void collectEntries(const QList<QAction *> &actions, const QString &above, QList<Entry> *entries,
                    std::vector<QAction *> *found = nullptr)
{
    for (QAction *action : actions) {
        // A control on a tool bar (a combo box) is no command.
        if (action->isSeparator() || !action->isVisible() || qobject_cast<QWidgetAction *>(action))
            continue;
        const QString path = above + QLatin1Char('>') + plain(action);
        if (QMenu *sub = action->menu()) {
            Q_EMIT sub->aboutToShow();
            collectEntries(sub->actions(), path, entries, found);
            continue;
        }
        entries->append({CommandRouter::commandIdOf(action), path, action->isEnabled()});
        if (found)
            found->push_back(action);
    }
}

QAction *findEntry(const QList<QAction *> &actions, const QString &above, const QString &key)
{
    QList<Entry> entries;
    std::vector<QAction *> found;
    collectEntries(actions, above, &entries, &found);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].key() == key)
            return found[size_t(i)];
    }
    return nullptr;
}

// Catches the next context menu the program shows (run modally or popped
// up), reads its entries, and closes it or clicks one of them.
class MenuCatcher : public QObject
{
public:
    MenuCatcher() { qApp->installEventFilter(this); }
    ~MenuCatcher() override { qApp->removeEventFilter(this); }

    // Arms the catcher: with an empty key it only reads the menu.
    void expect(const QString &clickKey, std::function<void()> beforeClick = {})
    {
        m_armed = true;
        m_done = false;
        m_clicked = false;
        m_clickKey = clickKey;
        m_beforeClick = std::move(beforeClick);
        m_entries.clear();
    }
    void disarm() { m_armed = false; }
    bool done() const { return m_done; }
    bool clicked() const { return m_clicked; }
    const QList<Entry> &entries() const { return m_entries; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!m_armed || !menu || event->type() != QEvent::Show || !menu->isWindow())
            return false;
        m_armed = false;
        QPointer<QMenu> shown(menu);
        QTimer::singleShot(0, this, [this, shown] {
            if (shown)
                handle(shown);
            m_done = true;
        });
        return false;
    }

private:
    void handle(QMenu *menu)
    {
        collectEntries(menu->actions(), QString(), &m_entries);
        QAction *action =
            m_clickKey.isEmpty() ? nullptr : findEntry(menu->actions(), QString(), m_clickKey);
        // A click hides the menu, then sends the command.
        menu->hide();
        if (action && action->isEnabled()) {
            m_clicked = true;
            if (m_beforeClick)
                m_beforeClick();
            action->trigger();
        }
    }

    bool m_armed = false;
    bool m_done = false;
    bool m_clicked = false;
    QString m_clickKey;
    std::function<void()> m_beforeClick;
    QList<Entry> m_entries;
};

// Closes with Escape every dialog and menu that a command leaves open (those
// that do not go through the program's prompt), as a user would.
class StrayWindowCloser : public QObject
{
public:
    StrayWindowCloser()
    {
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, [this] { closeStrays(); });
        m_timer.start();
    }
    QStringList take() { return std::exchange(m_closed, {}); }

    void closeStrays()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (!qobject_cast<QDialog *>(top) && !qobject_cast<QMenu *>(top))
                continue;
            m_closed.append(QString::fromLatin1(top->metaObject()->className()));
            QTest::keyClick(top, Qt::Key_Escape);
            if (top->isVisible())
                top->close();
        }
    }

private:
    QTimer m_timer;
    QStringList m_closed;
};

// Where a right click goes: the widget and its point.
struct RightClick
{
    QPointer<QWidget> widget;
    QPoint at;
};

// A selection state of a window: it selects (false when it cannot, in the
// project as it now stands) and names where the user right-clicks then.
struct SelectionState
{
    QString name;
    std::function<bool(RightClick *)> select;
};

// A kind of window: it opens (or brings to the front) its window, answering
// false when it cannot; and its selection states.
struct WindowKind
{
    QString name;
    std::function<bool()> open;
    std::vector<SelectionState> states;
};

enum class Source {
    MenuBar,
    ToolBar,
    ContextMenu
};

const char *sourceName(Source source)
{
    switch (source) {
    case Source::MenuBar:
        return "menu bar";
    case Source::ToolBar:
        return "tool bar";
    case Source::ContextMenu:
        return "context menu";
    }
    return "";
}

struct Command
{
    Source source;
    Entry entry;
};

class CommandWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        answerDialogs(Answer::Escape);
        const QByteArray seed = qgetenv("KALV_COMMAND_WALK_SEED");
        m_seed = seed.isEmpty() ? DefaultSeed : seed.toUInt();
        m_all = qgetenv("KALV_COMMAND_WALK") == "all";
        m_verbose = qEnvironmentVariableIsSet("KALV_COMMAND_WALK_VERBOSE");
        m_shippedDemo = QFileInfo(shippedDemo()).lastModified();
        // What the program shows at its start is no command's doing.
        m_strays.closeStrays();
        m_strays.take();
    }

    // The walk works on copies: the build's demo, which other tests copy,
    // stays as built.
    static QString shippedDemo()
    {
        return TestPaths::homeDir() + QStringLiteral("/DemoComp/DemoComp.prj");
    }

    // How the dialogs a command runs through the program's prompt are
    // closed: with Escape, or with Return on what they propose.
    enum class Answer {
        Escape,
        Return
    };
    void answerDialogs(Answer answer)
    {
        m_app.prompt().dialogs = [answer](QDialog &dialog) {
            if (answer == Answer::Escape) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
                return int(QDialog::Rejected);
            }
            // Return presses the default button of the dialog as shown; one
            // that stays (a refused entry) is left with Escape.
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Return);
            if (dialog.isVisible())
                QTest::keyClick(&dialog, Qt::Key_Escape);
            dialog.hide();
            return dialog.result();
        };
    }

    // ---- The project ----------------------------------------------------------

    // The demo, open (opened anew, from a fresh copy, when a command closed
    // it or the walk needs it as it was).
    CProjDoc *doc()
    {
        if (demoOpen())
            return m_doc;
        QDir(m_app.workFolder() + QStringLiteral("/DemoComp")).removeRecursively();
        m_doc = m_app.openDemo();
        EXPECT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
        return m_doc;
    }
    bool demoOpen() const
    {
        return m_doc && m_app.frame()->docManager()->documents().contains(m_doc);
    }
    void reopenDemo()
    {
        m_app.frame()->docManager()->CloseAllDocuments();
        ComposedApp::processEvents();
        m_doc = nullptr;
        doc();
    }
    CObj *named(const QString &name)
    {
        if (!doc())
            return nullptr;
        for (const auto &obj : m_doc->GetObjList()) {
            if (obj->GetName() == name)
                return obj.get();
        }
        return nullptr;
    }

    // The project still saves, and what it saved reads back.
    void expectSavesAndReadsBack(const QString &after)
    {
        const QString path = m_app.workFolder() + QStringLiteral("/saved/Saved.prj");
        QDir().mkpath(QFileInfo(path).path());
        QString error;
        ASSERT_TRUE(m_doc->OnSaveDocument(path, &error)) << qPrintable(after + error);
        CProjDoc copy;
        EXPECT_TRUE(copy.OnOpenDocument(path, &error)) << qPrintable(after + error);
    }

    // ---- Windows --------------------------------------------------------------

    bool activate(View *view)
    {
        if (!view || !view->GetParentFrame())
            return false;
        view->GetParentFrame()->ActivateFrame();
        view->setFocus();
        ComposedApp::processEvents();
        return m_app.frame()->activeView() == view;
    }

    bool openTree() { return m_app.tree(doc()) != nullptr; }

    CDictVw *openDiagram(const QString &name)
    {
        auto *diagram = dynamic_cast<CDictVwObj *>(named(name));
        if (!diagram)
            return nullptr;
        if (!CDictVw::viewOf(diagram)) {
            const QModelIndex item = m_app.treeItem(doc(), diagram);
            if (!item.isValid() || !m_app.contextCommand(doc(), item, CTreeVw::CmdOpenDiagram))
                return nullptr;
            if (CDictVw *view = CDictVw::viewOf(diagram))
                view->GetParentFrame()->resize(900, 700);
        }
        CDictVw *view = CDictVw::viewOf(diagram);
        return activate(view) ? view : nullptr;
    }

    CListVw *openList()
    {
        CListVw *list = CListVw::listViewOf(doc());
        if (!list) {
            list = ListObjects(m_app, doc(), QStringLiteral("*"));
            m_app.prompt().dialogAnswers.clear();
        }
        return activate(list) ? list : nullptr;
    }

    CDictObj *site()
    {
        if (!doc())
            return nullptr;
        for (const auto &obj : m_doc->GetObjList()) {
            if (obj->typeId() == SiteType)
                return dynamic_cast<CDictObj *>(obj.get());
        }
        return nullptr;
    }

    CSiteDirView *openSite()
    {
        CDictObj *web = site();
        if (!web)
            return nullptr;
        // A few pages to select and open in the site's folder, written again
        // when a command took them away.
        const QDir root(QFileInfo(m_doc->GetPathName()).dir().filePath(QStringLiteral("site")));
        bool written = false;
        for (const char *name : {"index.htm", "two.htm", "three.htm"}) {
            QFile page(root.filePath(QString::fromLatin1(name)));
            if (!page.exists() && page.open(QIODevice::WriteOnly)) {
                page.write("<html><head><title>Page</title></head>"
                           "<body><h1>Page</h1><p>Some <b>text</b> and "
                           "<a href=\"index.htm\">a link</a>.</p></body></html>");
                written = true;
            }
        }
        if (!CSiteDirView::FindFor(doc(), web)) {
            const QModelIndex item = m_app.treeItem(doc(), web);
            if (!item.isValid() || !m_app.contextCommand(doc(), item, CTreeVw::CmdOpenSite))
                return nullptr;
        }
        CSiteDirView *view = CSiteDirView::FindFor(doc(), web);
        if (!activate(view))
            return nullptr;
        if (written || !view->tree()->currentItem()) {
            view->GotoDocument(root.filePath(QStringLiteral("index.htm")), false);
            view->ShowFolder(view->tree()->currentItem(), true, true);
            ComposedApp::processEvents();
        }
        return activate(view) ? view : nullptr;
    }

    CHtmlEditViewZun2 *openPage()
    {
        CSiteDirView *browser = openSite();
        if (!browser)
            return nullptr;
        const QString path = QDir(browser->siteRoot()).filePath(QStringLiteral("index.htm"));
        CHtmlEditViewZun2 *view = CHtmlEditViewZun2::FindHtmlEditView(doc(), site(), path);
        if (!view) {
            browser->fileView()->setFocus();
            browser->fileView()->ApplySelection({QStringLiteral("index.htm")});
            if (!m_app.command(CSiteDirView::CmdOpenDocument))
                return nullptr;
            view = CHtmlEditViewZun2::FindHtmlEditView(doc(), site(), path);
            if (!view || !ComposedApp::waitFor([view] { return view->isReady(); }, 60000))
                return nullptr;
        }
        if (!ComposedApp::waitFor([view] { return !CHtmlPropMF::fillDue(view); }, 20000))
            return nullptr;
        return activate(view) ? view : nullptr;
    }

    CDiffVw *openDifferences()
    {
        CDiffVw *view = m_app.app().exchange().diffImport().view();
        if (!view) {
            // The demo compared with a new, empty project.
            doc();
            if (!m_app.newProject(QStringLiteral("Other%1").arg(++m_otherProjects)))
                return nullptr;
            m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
                dialog.accept();
                return dialog.result();
            }};
            m_app.menuCommand(CZunApp::CmdImportFromProject);
            m_app.prompt().dialogAnswers.clear();
            view = m_app.app().exchange().diffImport().view();
        }
        return activate(view) ? view : nullptr;
    }

    // ---- Selections -----------------------------------------------------------

    // Rows of an item view clicked as the user clicks them: the first, then
    // the others with Ctrl; the right click goes on the first, or with no
    // rows below the last row.
    static bool selectRows(QAbstractItemView *view, const QModelIndexList &rows, RightClick *at)
    {
        view->clearSelection();
        ComposedApp::processEvents();
        for (int i = 0; i < rows.size(); ++i) {
            if (!rows[i].isValid())
                return false;
            view->scrollTo(rows[i]);
            QTest::mouseClick(view->viewport(), Qt::LeftButton,
                              i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              view->visualRect(rows[i]).center());
        }
        // The hand lets go of Ctrl: the program asks the keyboard's state
        // (a start with Ctrl held asks for the folders).
        if (rows.size() > 1)
            QTest::keyRelease(view->viewport(), Qt::Key_Control);
        ComposedApp::processEvents();
        at->widget = view->viewport();
        if (rows.isEmpty()) {
            view->clearSelection();
            view->setCurrentIndex(QModelIndex());
            // Below the last row, when the rows leave room there.
            at->at = QPoint(5, view->viewport()->height() - 3);
            if (view->indexAt(at->at).isValid())
                at->widget = nullptr;
        } else {
            at->at = view->visualRect(rows.front()).center();
        }
        return true;
    }

    static QModelIndexList topRows(QAbstractItemView *view, int count)
    {
        QModelIndexList rows;
        for (int row = 0; row < count && row < view->model()->rowCount(); ++row)
            rows.append(view->model()->index(row, 0));
        return rows.size() == count ? rows : QModelIndexList{QModelIndex()};
    }

    // Rows to select: the view's top rows unless `rows` says which.
    std::vector<SelectionState> rowStates(std::function<QAbstractItemView *()> view,
                                          std::function<QModelIndexList(int)> rows = {})
    {
        std::vector<SelectionState> states;
        for (int count : {0, 1, 3}) {
            states.push_back({count == 0 ? QStringLiteral("nothing selected")
                                         : QStringLiteral("%1 selected").arg(count),
                              [view, rows, count](RightClick *at) {
                                  QAbstractItemView *v = view();
                                  if (!v)
                                      return false;
                                  const QModelIndexList picked = !count ? QModelIndexList{}
                                                                 : rows ? rows(count)
                                                                        : topRows(v, count);
                                  return selectRows(v, picked, at);
                              }});
        }
        return states;
    }

    // The symbols shown, scrolled to and selected in the diagram's view; the
    // right click goes on the first (on empty paper with none).
    bool selectSymbols(CDiagVw *view, const std::vector<CDiagRel *> &symbols, RightClick *at)
    {
        view->Deselect(nullptr);
        for (CDiagRel *symbol : symbols)
            view->Select(symbol, CDiagVw::SelMakeCurrent);
        ComposedApp::processEvents();
        at->widget = view->viewport();
        if (symbols.empty()) {
            // On empty paper, when the corner of the window shows some.
            at->at = QPoint(view->viewport()->width() - 4, view->viewport()->height() - 4);
            if (view->HitTestSymbols(view->DPtoLP(Point(at->at)), true))
                at->widget = nullptr;
            return true;
        }
        Point logical = symbols.front()->GetRect().center();
        if (auto *line = dynamic_cast<CDiagRelLine *>(symbols.front())) {
            const std::vector<Point> &points = line->polyline().points();
            if (points.size() < 2)
                return false;
            logical = Point((points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2);
        }
        QPoint p = view->LPtoDP(logical).toQPoint();
        const QRect inner = view->viewport()->rect().adjusted(40, 40, -40, -40);
        if (!inner.contains(p)) {
            view->scrollToDevice(view->scrollPosition()
                                 + Size(p.x() - inner.center().x(), p.y() - inner.center().y()));
            ComposedApp::processEvents();
            p = view->LPtoDP(logical).toQPoint();
        }
        at->at = p;
        return view->viewport()->rect().contains(p);
    }

    std::vector<SelectionState> diagramStates(const QString &diagram, bool withLine)
    {
        auto pick = [this, diagram](bool lines, size_t count) {
            std::vector<CDiagRel *> found;
            auto *d = dynamic_cast<CDiagObj *>(named(diagram));
            for (CDiagRel *symbol : d ? d->symbols() : std::vector<CDiagRel *>{}) {
                const bool isLine = dynamic_cast<CDiagRelLine *>(symbol) != nullptr;
                const bool isRect = dynamic_cast<CDiagRelRect *>(symbol) != nullptr;
                if (found.size() < count && ((lines && isLine) || (!lines && isRect)))
                    found.push_back(symbol);
            }
            return found.size() == count ? found : std::vector<CDiagRel *>{};
        };
        std::vector<SelectionState> states;
        const std::vector<std::tuple<QString, bool, size_t>> choices = {
            {QStringLiteral("nothing selected"), false, 0},
            {QStringLiteral("one symbol"), false, 1},
            {QStringLiteral("three symbols"), false, 3},
            {QStringLiteral("a line"), true, 1}};
        for (const auto &[name, lines, count] : choices) {
            if (lines && !withLine)
                continue;
            states.push_back({name, [this, diagram, pick, lines, count](RightClick *at) {
                                  auto *view = qobject_cast<CDiagVw *>(openDiagram(diagram));
                                  if (!view)
                                      return false;
                                  const std::vector<CDiagRel *> symbols = pick(lines, count);
                                  return symbols.size() == count
                                         && selectSymbols(view, symbols, at);
                              }});
        }
        return states;
    }

    // ---- The walk -------------------------------------------------------------

    // The tool bars a user sees over the window: the main window's and the
    // active frame's own.
    QList<QToolBar *> visibleToolBars()
    {
        QList<QToolBar *> bars;
        ChildFrame *active = m_app.frame()->activeFrame();
        for (QToolBar *bar : m_app.frame()->findChildren<QToolBar *>()) {
            if (!bar->isVisible())
                continue;
            ChildFrame *owner = nullptr;
            for (QWidget *w = bar; w && !owner; w = w->parentWidget())
                owner = qobject_cast<ChildFrame *>(w);
            if (!owner || owner == active)
                bars.append(bar);
        }
        return bars;
    }

    QList<Entry> menuBarEntries()
    {
        QList<Entry> entries;
        for (QAction *top : m_app.frame()->menuBar()->actions()) {
            if (QMenu *menu = top->menu()) {
                Q_EMIT menu->aboutToShow();
                collectEntries(menu->actions(), plain(top), &entries);
            }
        }
        return entries;
    }
    QAction *menuBarAction(const QString &key)
    {
        for (QAction *top : m_app.frame()->menuBar()->actions()) {
            if (QMenu *menu = top->menu()) {
                Q_EMIT menu->aboutToShow();
                if (QAction *action = findEntry(menu->actions(), plain(top), key))
                    return action;
            }
        }
        return nullptr;
    }
    QList<Entry> toolBarEntries()
    {
        QList<Entry> entries;
        m_app.frame()->updateCommandUi();
        for (QToolBar *bar : visibleToolBars()) {
            m_app.frame()->commandRouter().updateActions(bar->actions());
            collectEntries(bar->actions(), bar->windowTitle(), &entries);
        }
        return entries;
    }
    QAction *toolBarAction(const QString &key)
    {
        m_app.frame()->updateCommandUi();
        for (QToolBar *bar : visibleToolBars()) {
            m_app.frame()->commandRouter().updateActions(bar->actions());
            if (QAction *action = findEntry(bar->actions(), bar->windowTitle(), key))
                return action;
        }
        return nullptr;
    }

    // A right click as the platform delivers it: press, the context-menu
    // event, release; the menu it shows is read or clicked.
    bool rightClick(const RightClick &at, const QString &clickKey,
                    std::function<void()> beforeClick = {})
    {
        if (!at.widget)
            return false;
        m_menus.expect(clickKey, std::move(beforeClick));
        QTest::mousePress(at.widget, Qt::RightButton, Qt::NoModifier, at.at);
        if (at.widget) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at.at, at.widget->mapToGlobal(at.at));
            QApplication::sendEvent(at.widget, &event);
        }
        // A menu that a web page's answer brings comes a little later.
        ComposedApp::waitFor([this] { return m_menus.done(); }, 2000);
        m_menus.disarm();
        if (at.widget)
            QTest::mouseRelease(at.widget, Qt::RightButton, Qt::NoModifier, at.at);
        ComposedApp::processEvents();
        return m_menus.done();
    }

    bool prepare(const WindowKind &window, const SelectionState &state, RightClick *at)
    {
        return window.open() && state.select(at);
    }

    // Runs the command where the user finds it, in the window and state;
    // false when it is not there or not enabled now.
    bool run(const WindowKind &window, const SelectionState &state, const Command &command,
             Answer answer)
    {
        const QString what =
            QStringLiteral("%1, %2: %3 %4 (%5)%6")
                .arg(window.name, state.name, QString::fromLatin1(sourceName(command.source)),
                     command.entry.path)
                .arg(command.entry.id)
                .arg(answer == Answer::Return ? QStringLiteral(", dialogs taken") : QString());
        RightClick at;
        if (!prepare(window, state, &at)) {
            // A command before took away what the state selects: the walk
            // goes on in the demo as it was.
            reopenDemo();
            if (!prepare(window, state, &at)) {
                ADD_FAILURE() << "cannot open " << qPrintable(window.name) << " with "
                              << qPrintable(state.name) << " again";
                return false;
            }
        }
        m_criticals.take();
        answerDialogs(answer);
        const qsizetype dialogs = m_app.prompt().dialogsRun.size();
        const auto undoSteps = [this] {
            return demoOpen() ? std::pair(m_doc->undoTrxCount(), m_doc->GetUndoTrxId())
                              : std::pair(-1, -1);
        };
        const auto stepsBefore = undoSteps();
        if (m_verbose)
            std::printf("  %s\n", qPrintable(what));
        bool ran = false;
        if (command.source == Source::ContextMenu) {
            rightClick(at, command.entry.key(), [&] { m_watchdog.arm(what); });
            ran = m_menus.clicked();
        } else {
            QAction *action = command.source == Source::MenuBar
                                  ? menuBarAction(command.entry.key())
                                  : toolBarAction(command.entry.key());
            ran = trigger(action, what);
        }
        settle();
        m_askedInDialog = m_app.prompt().dialogsRun.size() > dialogs;
        if (!ran)
            return false;
        ++m_ran;
        expectNoCriticalMessage(what);
        // The step the command made, undone and done again (before the save,
        // which ends the steps that can be undone).
        if (demoOpen() && m_doc->CanUndo() && undoSteps() != stepsBefore) {
            for (const int id : {int(CommandId::EditUndo), int(CommandId::EditRedo)}) {
                const QString step = what
                                     + (id == CommandId::EditUndo ? QStringLiteral(", undone")
                                                                  : QStringLiteral(", redone"));
                if (!trigger(menuBarAction(QString::number(id)), step))
                    break;
                if (m_verbose)
                    std::printf("  %s\n", qPrintable(step));
                settle();
                expectNoCriticalMessage(step);
            }
        }
        if (demoOpen())
            expectSavesAndReadsBack(what + QStringLiteral(": "));
        return true;
    }

    // Sends the command of an enabled item, watched; false when disabled.
    bool trigger(QAction *action, const QString &what)
    {
        if (!action || !action->isEnabled())
            return false;
        m_watchdog.arm(what);
        action->trigger();
        return true;
    }
    // Lets the command's posted work run, then takes the watch off it and
    // closes what it left open.
    void settle()
    {
        ComposedApp::processEvents();
        m_watchdog.disarm();
        m_strays.closeStrays();
        ComposedApp::processEvents();
    }
    void expectNoCriticalMessage(const QString &what)
    {
        EXPECT_EQ(QFileInfo(shippedDemo()).lastModified(), m_shippedDemo) << qPrintable(what);
        m_shippedDemo = QFileInfo(shippedDemo()).lastModified();
        const QStringList criticals = m_criticals.take();
        EXPECT_TRUE(criticals.isEmpty())
            << qPrintable(what) << ": " << qPrintable(criticals.join(QStringLiteral("; ")));
        const QStringList strays = m_strays.take();
        if (!strays.isEmpty())
            m_straysSeen.append(what + QStringLiteral(" left open ")
                                + strays.join(QStringLiteral(", ")));
    }

    // A recent file that is not the test's own: the build's demo, which
    // every start lists for a first-time user and other tests read.
    bool foreign(const Entry &entry) const
    {
        return entry.id >= CommandId::FileRecentFirst && entry.id <= CommandId::FileRecentLast
               && !entry.path.contains(m_app.workFolder());
    }

    static QStringList keysFrom(const char *variable)
    {
        return QString::fromLocal8Bit(qgetenv(variable))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    // Walks the window: in each state, every enabled command it offers then
    // (or the seed's share of them).
    void walk(const WindowKind &window)
    {
        int offered = 0;
        for (const SelectionState &state : window.states) {
            RightClick at;
            if (!prepare(window, state, &at)) {
                reopenDemo();
                ASSERT_TRUE(prepare(window, state, &at))
                    << qPrintable(window.name) << ", " << qPrintable(state.name);
            }
            std::vector<Command> commands;
            std::set<QString> seen;
            auto add = [&](Source source, const QList<Entry> &entries) {
                for (const Entry &entry : entries) {
                    if (entry.enabled && !commandsLeftOut().count(entry.id) && !foreign(entry)
                        && seen.insert(QString::number(int(source)) + entry.key()).second)
                        commands.push_back({source, entry});
                }
            };
            add(Source::MenuBar, menuBarEntries());
            add(Source::ToolBar, toolBarEntries());
            if (rightClick(at, QString()))
                add(Source::ContextMenu, m_menus.entries());
            offered += int(commands.size());
            const QStringList only = keysFrom("KALV_COMMAND_WALK_ONLY");
            const QStringList skip = keysFrom("KALV_COMMAND_WALK_SKIP");
            std::erase_if(commands, [&](const Command &c) {
                return (!only.isEmpty() && !only.contains(c.entry.key()))
                       || skip.contains(c.entry.key());
            });
            if (!m_all) {
                QRandomGenerator pick(m_seed ^ qHash(window.name + state.name));
                std::shuffle(commands.begin(), commands.end(), pick);
                commands.resize(std::min(commands.size(), size_t(6)));
            }
            // A command that asked in a dialog runs again with the dialogs
            // taken as they propose.
            for (const Command &command : commands) {
                run(window, state, command, Answer::Escape);
                if (!HasFatalFailure() && m_askedInDialog)
                    run(window, state, command, Answer::Return);
                if (HasFatalFailure())
                    return;
            }
        }
        std::printf("%s: %d commands offered, %d run (seed %u%s)\n", qPrintable(window.name),
                    offered, m_ran, m_seed, m_all ? ", all" : "");
        for (const QString &stray : m_straysSeen)
            std::printf("  %s\n", qPrintable(stray));
        EXPECT_GT(m_ran, 0);
    }

    ComposedApp m_app;
    CriticalMessages m_criticals;
    Watchdog m_watchdog;
    MenuCatcher m_menus;
    StrayWindowCloser m_strays;
    CProjDoc *m_doc = nullptr;
    quint32 m_seed = 0;
    bool m_all = false;
    bool m_verbose = false;
    bool m_askedInDialog = false;
    QDateTime m_shippedDemo;
    int m_ran = 0;
    int m_otherProjects = 0;
    QStringList m_straysSeen;
};

TEST_F(CommandWalkTest, TheMainWindowWithNoProject)
{
    const WindowKind window{QStringLiteral("main window"),
                            [this] {
                                m_app.frame()->docManager()->CloseAllDocuments();
                                ComposedApp::processEvents();
                                return m_app.frame()->docManager()->documents().isEmpty();
                            },
                            {{QStringLiteral("nothing open"), [](RightClick *) { return true; }}}};
    walk(window);
}

TEST_F(CommandWalkTest, TheProjectTree)
{
    auto tree = [this]() -> QAbstractItemView * {
        CTreeVw *pane = m_app.tree(doc());
        return pane ? pane->treeView() : nullptr;
    };
    auto units = [this](int count) {
        const QModelIndex group = m_app.treeGroup(doc(), OrgUnit);
        QModelIndexList rows;
        CTreeVw *pane = m_app.tree(doc());
        for (int row = 0; pane && row < count; ++row)
            rows.append(pane->model()->index(row, 0, group));
        if (pane)
            pane->treeView()->expand(group);
        return rows;
    };
    walk({QStringLiteral("project tree"), [this] { return openTree(); }, rowStates(tree, units)});
}

TEST_F(CommandWalkTest, AFlowDiagram)
{
    const QString name = QStringLiteral("Selling a bicycle");
    walk({QStringLiteral("flow diagram"), [this, name] { return openDiagram(name) != nullptr; },
          diagramStates(name, true)});
}

TEST_F(CommandWalkTest, AnOrganisationChart)
{
    const QString name = QStringLiteral("Organisation of DemoComp");
    walk({QStringLiteral("organisation chart"),
          [this, name] { return openDiagram(name) != nullptr; }, diagramStates(name, true)});
}

TEST_F(CommandWalkTest, AMatrix)
{
    const QString name = QStringLiteral("System usage in selling");
    auto matrix = [this, name] { return qobject_cast<CMatVw *>(openDiagram(name)); };
    // The places of a matrix that give a menu of their own: the corner, a
    // row's header, a column's header and a cell, found by where a click
    // lands.
    auto kindAt = [](CMatVw *view, const QPoint &p) {
        view->ClickAt(Point(p));
        const QString text = view->selectionText();
        const QString selected = QStringLiteral("Selected ");
        return text.isEmpty()                                          ? 0
               : text.startsWith(selected + QStringLiteral("Row "))    ? 1
               : text.startsWith(selected + QStringLiteral("Column ")) ? 2
                                                                       : 3;
    };
    auto place = [matrix, kindAt](int kind) {
        // Where the last search found it, while a click there still lands so.
        auto found = std::make_shared<QPoint>(-1, -1);
        return [matrix, kindAt, kind, found](RightClick *at) {
            CMatVw *view = matrix();
            if (!view || !view->matrix() || view->matrix()->rows().empty())
                return false;
            QWidget *paper = view->viewport();
            if (found->x() < 0 || kindAt(view, *found) != kind) {
                *found = QPoint(-1, -1);
                for (int y = 2; y < paper->height() && found->x() < 0; y += 6) {
                    for (int x = 2; x < paper->width() && found->x() < 0; x += 6) {
                        if (kindAt(view, QPoint(x, y)) == kind)
                            *found = QPoint(x, y);
                    }
                }
            }
            *at = {paper, *found};
            return found->x() >= 0;
        };
    };
    walk({QStringLiteral("matrix"),
          [matrix] { return matrix() != nullptr; },
          {{QStringLiteral("the corner"), place(0)},
           {QStringLiteral("a row"), place(1)},
           {QStringLiteral("a column"), place(2)},
           {QStringLiteral("a cell"), place(3)}}});
}

TEST_F(CommandWalkTest, AnObjectList)
{
    auto list = [this]() -> QAbstractItemView * {
        CListVw *view = openList();
        return view ? view->listWidget() : nullptr;
    };
    walk(
        {QStringLiteral("object list"), [this] { return openList() != nullptr; }, rowStates(list)});
}

TEST_F(CommandWalkTest, TheSiteView)
{
    auto files = [this]() -> QAbstractItemView * {
        CSiteDirView *view = openSite();
        return view ? view->fileView() : nullptr;
    };
    auto folders = [this]() -> QAbstractItemView * {
        CSiteDirView *view = openSite();
        return view ? view->tree() : nullptr;
    };
    std::vector<SelectionState> states = rowStates(files);
    states.push_back({QStringLiteral("the site's folder"), [folders](RightClick *at) {
                          QAbstractItemView *view = folders();
                          return view && selectRows(view, topRows(view, 1), at);
                      }});
    walk({QStringLiteral("site view"), [this] { return openSite() != nullptr; }, states});
}

TEST_F(CommandWalkTest, TheHtmlEditorOnASitePage)
{
    m_app.useHtmlEditor();
    walk({QStringLiteral("HTML editor"),
          [this] { return openPage() != nullptr; },
          {{QStringLiteral("the caret in the page"), [this](RightClick *at) {
                CHtmlEditViewZun2 *view = openPage();
                if (!view)
                    return false;
                *at = {view->surface(), view->surface()->rect().center()};
                return true;
            }}}});
}

TEST_F(CommandWalkTest, TheDifferencesView)
{
    auto rows = [this]() -> QAbstractItemView * {
        CDiffVw *view = openDifferences();
        return view ? view->list() : nullptr;
    };
    walk({QStringLiteral("differences view"), [this] { return openDifferences() != nullptr; },
          rowStates(rows)});
}

} // namespace
