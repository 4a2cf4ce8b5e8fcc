/*
 * Runs the whole program inside a test and works it the way a user does. The constructor starts
 * the application on cleared settings. Projects are then opened, copied or built in a work folder,
 * and commands are sent through the frame, menus, tool bars, the tree's context menus or a drop.
 * The tree helpers all go through tree(), which activates the pane first. Actions are followed by
 * a short run of the event loop, so their effects are in place when a helper returns. The
 * destructor shuts the application down and clears the settings again.
 */
#include "ComposedApp.h"

#include "TestPaths.h"

#include <CMainFrame.h>
#include <CZunApp.h>

#include <CDiagObj.h>
#include <CDiagVw.h>
#include <CDictVw.h>
#include <CDlgNewSite.h>
#include <CTreeModel.h>
#include <CTreeVw.h>
#include <TreeItemText.h>

#include <CObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <ProgramFolders.h>

#include <ObjDragData.h>

#include <ChildFrame.h>
#include <CommandRouter.h>
#include <Document.h>
#include <MenuBuilder.h>
#include <Settings.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMenuBar>
#include <QProcess>
#include <QToolBar>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

namespace {
// Runs before the application starts and after it ends, so a setting one test writes, such as the
// dictionary folder, does not reach the next.
void clearSettings()
{
    for (const QString &section : Settings::GetProfileSections())
        Settings::DeleteProfileSection(section);
    ProgramFolders::reset();
}

// Copies a folder with everything below it, leaving out what a running
// program left beside a project (its journal and locks).
bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    // QDirIterator passes over hidden entries unless asked for them, so Hidden is needed for a
    // complete copy.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The path below the source folder is kept: with from = /a/Demo and to = /w/Demo,
        // /a/Demo/img/x.gif goes to /w/Demo/img/x.gif.
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (info.suffix().compare(QLatin1String("log"), Qt::CaseInsensitive) != 0
                   && !info.fileName().endsWith(QLatin1String(".lock"))) {
            // Makes the parent folder here too, so the copy does not rest on the iterator having
            // given the folder before its files.
            QDir().mkpath(QFileInfo(target).path());
            // QFile::copy does not overwrite. A target that already exists ends the copy with
            // false, so each copy needs a fresh destination.
            if (!QFile::copy(path, target))
                return false;
        }
    }
    return true;
}

QString cleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

// The order matters: settings are cleared first, then the dictionary folder is written, and only
// then does InitInstance run, so it starts with both in place. A failed dictionary copy is
// recorded as a test failure, but the start goes on.
ComposedApp::ComposedApp(const QStringList &arguments, DictionaryFolder dictionary)
{
    clearSettings();
    // As a user who chose the dictionary folder in Options > Folders.
    const QString shipped = QStringLiteral("Obj.zun");
    if (dictionary == DictionaryFolder::TestsOwn) {
        if (QFile::copy(QDir(TestPaths::binDir()).filePath(shipped),
                        QDir(m_dictionary.path()).filePath(shipped)))
            Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("DirDictDef"),
                                         m_dictionary.path());
        else
            ADD_FAILURE() << "the build's " << qPrintable(shipped) << " is not copied for the test";
    }
    m_app = std::make_unique<CZunApp>();
    // The list begins with a program name, as an argv does, and the test's own arguments follow
    // it.
    m_started = m_app->InitInstance(QStringList{QStringLiteral("kalvenorium")} + arguments);
    // Site pages open in the desktop's application unless a test of the HTML
    // editor asks for it: no other test starts the editor's web engine.
    m_app->setBrowserUsable(false);
    if (m_started && frame()) {
        frame()->activateWindow();
        processEvents();
    }
}

void ComposedApp::useHtmlEditor()
{
    m_app->setBrowserUsable(true);
}

// Events are run after the application object is gone, to carry out deletions still pending. The
// settings are cleared last, so whatever was written on the way out goes too.
ComposedApp::~ComposedApp()
{
    m_app->ExitInstance();
    m_app.reset();
    processEvents();
    clearSettings();
}

CMainFrame *ComposedApp::frame() const
{
    return m_app ? m_app->mainFrame() : nullptr;
}

CProjDoc *ComposedApp::openDemo()
{
    return openCopy(TestPaths::homeDir() + QStringLiteral("/DemoComp/DemoComp.prj"));
}

// Copies the project's whole folder, so the files beside it come along and the test's changes stay
// out of the original. Answers null if the project is not a file or the copy fails, as it does
// when the same folder is copied twice into one work folder.
CProjDoc *ComposedApp::openCopy(const QString &projectFile)
{
    const QFileInfo file(projectFile);
    if (!file.isFile())
        return nullptr;
    const QString folder = QDir(workFolder()).filePath(file.dir().dirName());
    if (!copyFolder(file.absolutePath(), folder))
        return nullptr;
    return open(QDir(folder).filePath(file.fileName()));
}

CProjDoc *ComposedApp::open(const QString &projectFile)
{
    // The cast gives null both when nothing was opened and when the document is of another type.
    auto *doc = dynamic_cast<CProjDoc *>(m_app->OpenDocumentFile(cleanPath(projectFile)));
    processEvents();
    return doc;
}

CProjDoc *ComposedApp::newProject(const QString &name)
{
    // The new project's first site is made as the user's OK on the new-site
    // dialog makes it.
    m_prompt.dialogAnswers.prepend([this](QDialog &dialog) {
        if (auto *site = qobject_cast<CDlgNewSite *>(&dialog)) {
            site->OnOK();
            return site->result();
        }
        // Some other dialog took this answer, so it is handed to the test's general handler, or
        // rejected if there is none.
        return m_prompt.dialogs ? m_prompt.dialogs(dialog) : int(QDialog::Rejected);
    });
    // Counted with the new answer already in front. With one answer queued earlier this is 2: a
    // dialog that takes one leaves 1 and nothing is removed, while a count still at 2 means the
    // front answer is unused and is dropped.
    const int before = int(m_prompt.dialogAnswers.size());
    auto *doc =
        dynamic_cast<CProjDoc *>(m_app->CreateProjectFile(QDir(workFolder()).filePath(name), name));
    // An answer no dialog took is not left for the test's next dialog.
    if (int(m_prompt.dialogAnswers.size()) == before)
        m_prompt.dialogAnswers.removeFirst();
    processEvents();
    return doc;
}

// Builds a project from source text with the separate zundemo program, then opens the result. For
// the name "Demo" the text goes to Demo.txt in the work folder and the project to Demo/Demo.prj.
CProjDoc *ComposedApp::buildProject(const QString &name, const QString &source)
{
    const QString folder = QDir(workFolder()).filePath(name);
    const QString sourcePath = folder + QStringLiteral(".txt");
    QFile file(sourcePath);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(source.toUtf8());
    // Closed before the tool starts, so that buffered text is on disk when the tool reads it.
    file.close();
    const QString project = folder + QLatin1Char('/') + name + QStringLiteral(".prj");
    QProcess tool;
    tool.start(TestPaths::binDir() + QStringLiteral("/zundemo"),
               {QStringLiteral("build"), QStringLiteral("--dict"),
                TestPaths::binDir() + QStringLiteral("/Obj.zun"), sourcePath, project});
    // waitForFinished is false when the tool did not start as well as when it ran past 30 seconds;
    // both end here along with a nonzero exit code.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        ADD_FAILURE() << "zundemo: " << tool.readAllStandardError().constData();
        return nullptr;
    }
    return open(project);
}

bool ComposedApp::command(int id)
{
    if (!frame())
        return false;
    const bool ran = frame()->executeCommand(id);
    processEvents();
    return ran;
}

bool ComposedApp::isEnabled(int id)
{
    if (!frame())
        return false;
    // A throwaway action carrying the id is updated as a menu item would be. A new QAction is
    // enabled, so a false answer comes from the router's update.
    QAction probe;
    CommandRouter::setCommandId(&probe, id);
    frame()->commandRouter().updateAction(&probe);
    return probe.isEnabled();
}

// True means the action was triggered, not that its command succeeded. Triggering a disabled
// action does nothing, so the check comes first to let the caller tell the two apart.
bool ComposedApp::clickIfEnabled(QAction *action)
{
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    processEvents();
    return true;
}

bool ComposedApp::menuCommand(int id)
{
    if (!frame())
        return false;
    // A menu updates its items when it opens, and so does each submenu on
    // the way to the item.
    const std::function<void(QMenu *)> open = [&open](QMenu *menu) {
        Q_EMIT menu->aboutToShow();
        for (QAction *item : menu->actions()) {
            if (item->menu())
                open(item->menu());
        }
    };
    for (QAction *top : frame()->menuBar()->actions()) {
        if (QMenu *menu = top->menu()) {
            open(menu);
            // The first menu holding the command decides: if its item is disabled the answer is
            // false, and later menus are not tried.
            if (QAction *action = MenuBuilder::findCommandAction(menu->actions(), id))
                return clickIfEnabled(action);
        }
    }
    return false;
}

bool ComposedApp::toolBarCommand(int id)
{
    if (!frame())
        return false;
    frame()->updateCommandUi();
    for (QToolBar *bar : frame()->findChildren<QToolBar *>()) {
        // A user cannot click a button on a hidden bar, so a command found only there counts as
        // not available.
        if (!bar->isVisible())
            continue;
        frame()->commandRouter().updateActions(bar->actions());
        if (QAction *action = MenuBuilder::findCommandAction(bar->actions(), id))
            return clickIfEnabled(action);
    }
    return false;
}

// Finding the pane has side effects: its frame is activated, the tree takes the focus and events
// run. Every helper that calls this therefore changes which window is active.
CTreeVw *ComposedApp::tree(CProjDoc *doc)
{
    if (!doc)
        return nullptr;
    const QList<CTreeVw *> trees = CTreeVw::treeViewsOf(doc);
    if (trees.isEmpty())
        return nullptr;
    CTreeVw *pane = trees.first();
    if (ChildFrame *frame = pane->GetParentFrame())
        frame->ActivateFrame();
    pane->treeView()->setFocus();
    processEvents();
    return pane;
}

// Finds the row under the root that stands for an object type. The root is filled before its rows
// are counted, and the group found is filled as well, so the caller can go on to its children. The
// index is a plain QModelIndex, to be used before the model changes.
QModelIndex ComposedApp::treeGroup(CProjDoc *doc, int typeId)
{
    CTreeVw *pane = tree(doc);
    if (!pane || !pane->model())
        return {};
    CTreeModel *model = pane->model();
    const QModelIndex root = model->rootIndex();
    model->fill(root);
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex child = model->index(row, 0, root);
        const TreeNode *node = model->node(child);
        if (node && node->kind == TreeNode::Kind::Type && node->type
            && node->type->m_id == typeId) {
            model->fill(child);
            return child;
        }
    }
    return {};
}

QModelIndex ComposedApp::treeChild(CProjDoc *doc, const QModelIndex &parent,
                                   const QString &textStart)
{
    CTreeVw *pane = tree(doc);
    if (!pane || !pane->model())
        return {};
    CTreeModel *model = pane->model();
    model->fill(parent);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        // Matches the start of the text, and the first row wins: "Page" also takes "Page 2" if
        // that row comes earlier.
        if (model->data(child).toString().startsWith(textStart)) {
            model->fill(child);
            return child;
        }
    }
    return {};
}

QModelIndex ComposedApp::treeItem(CProjDoc *doc, CObj *obj)
{
    CTreeVw *pane = tree(doc);
    if (!pane)
        return {};
    pane->SelectObjectInTree(obj);
    const QModelIndex item = pane->currentItem();
    // The selection may have ended on another item, so the index is given back only if it really
    // stands for obj.
    return pane->GetActiveItemObject(item) == obj ? item : QModelIndex();
}

QString ComposedApp::treeText(CProjDoc *doc, const QModelIndex &item)
{
    CTreeVw *pane = tree(doc);
    return pane && pane->model() ? pane->model()->data(item).toString() : QString();
}

std::unique_ptr<QMenu> ComposedApp::contextMenu(CProjDoc *doc, const QModelIndex &item)
{
    CTreeVw *pane = tree(doc);
    if (!pane || !frame() || !item.isValid())
        return nullptr;
    // A right click makes the item the current one, then builds its menu.
    pane->selectItem(item);
    processEvents();
    std::unique_ptr<QMenu> menu(pane->createContextMenu(item, frame()->menuBuilder(), frame()));
    if (menu)
        Q_EMIT menu->aboutToShow();
    return menu;
}

QList<int> ComposedApp::enabledContextCommands(CProjDoc *doc, const QModelIndex &item)
{
    QList<int> ids;
    std::unique_ptr<QMenu> menu = contextMenu(doc, item);
    if (!menu)
        return ids;
    for (QAction *action : menu->actions()) {
        // Entries without a command have the id 0 and are left out. Only the menu's own entries
        // are listed; submenus are not entered.
        const int id = CommandRouter::commandIdOf(action);
        if (id != 0 && action->isEnabled())
            ids.append(id);
    }
    return ids;
}

bool ComposedApp::contextCommand(CProjDoc *doc, const QModelIndex &item, int id)
{
    // The menu is held until the click and its events are done, since the action found belongs to
    // it.
    std::unique_ptr<QMenu> menu = contextMenu(doc, item);
    if (!menu)
        return false;
    return clickIfEnabled(MenuBuilder::findCommandAction(menu->actions(), id));
}

void ComposedApp::processEvents()
{
    // Outside a running event loop, processEvents leaves deleteLater objects alone, so their
    // deletion is asked for explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The condition is tested before the deadline, so it is checked at least once even with ms at 0,
// and once more after the last events have run.
bool ComposedApp::waitFor(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

CDiagObj *ComposedApp::diagramNamed(CProjDoc *doc, const QString &name)
{
    for (const auto &obj : doc->GetObjList()) {
        auto *diagram = dynamic_cast<CDiagObj *>(obj.get());
        if (diagram && diagram->GetName() == name)
            return diagram;
    }
    return nullptr;
}

// Starts this same test program again, limited to one test, with the variable set to "1" so that
// the test can tell it is the child. The child inherits the rest of the environment, and output
// gets its standard output and error as one text.
bool ComposedApp::runInChildProcess(const char *variable, const QString &test, QString *output)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + test});
    const bool finished = child.waitForFinished(120000);
    *output = QString::fromLocal8Bit(child.readAll());
    // A filter that matches no test also exits with 0, so the output must show that one test did
    // pass.
    return finished && child.exitCode() == 0
           && output->contains(QLatin1String("[  PASSED  ] 1 test"));
}

Qt::DropAction ComposedApp::dropObjects(QWidget *target, CProjDoc *doc,
                                        const std::vector<CObj *> &objects, const QPoint &at)
{
    std::vector<int32_t> ids;
    for (CObj *obj : objects)
        ids.push_back(obj->id());
    // The events hold only a pointer to the data, so it has to live until the drop has been
    // handled.
    std::unique_ptr<QMimeData> data(ObjDragData::encode(doc, ids));
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a target that refuses the enter event gets no drop.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

CDiagVw *ComposedApp::openDiagram(CProjDoc *doc, CDiagObj *diagram)
{
    const QModelIndex item = diagram ? treeItem(doc, diagram) : QModelIndex();
    if (!item.isValid() || !contextCommand(doc, item, CTreeVw::CmdOpenDiagram))
        return nullptr;
    auto *view = qobject_cast<CDiagVw *>(CDictVw::viewOf(diagram));
    if (!view)
        return nullptr;
    // A fixed resolution and frame size keep pixel positions from depending on the screen the test
    // runs on.
    view->setLogPixels(96);
    if (ChildFrame *frame = view->GetParentFrame())
        frame->resize(900, 700);
    processEvents();
    return view;
}

// Answers the viewport pixel of a logical point, scrolling first if it lies within 40 pixels of an
// edge or outside. In an 800 by 600 viewport the inner area runs from 40,40 to 759,559 with its
// centre at 399,299, so a point at 1000,300 asks for a scroll of 601,1.
QPoint ComposedApp::diagramPixel(CDiagVw *view, const Point &logical)
{
    QPoint p = view->LPtoDP(logical).toQPoint();
    const QRect inner = view->viewport()->rect().adjusted(40, 40, -40, -40);
    if (!inner.contains(p)) {
        view->scrollToDevice(view->scrollPosition()
                             + Size(p.x() - inner.center().x(), p.y() - inner.center().y()));
        processEvents();
        // Mapped again because the first pixel belonged to the old scroll position.
        p = view->LPtoDP(logical).toQPoint();
    }
    return p;
}
