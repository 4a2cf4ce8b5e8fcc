#pragma once

#include "ScriptedPrompt.h"

#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class CDiagObj;
class CDiagVw;
class CMainFrame;
class CObj;
class CProjDoc;
class CTreeVw;
class CZunApp;
class QAction;
class QMenu;
class QWidget;
struct Point;

// The composed program for a test: the real application object started as
// main() starts it (main frame, document templates, every service the shell
// installs), offscreen, from the build tree, with empty settings, the test
// process's own HOME and runtime folder, and a scripted prompt that answers
// every message box, chooser and dialog. Projects are opened from copies in
// a temporary work folder, so the build's demo stays as built; the dictionary
// folder is the test's own too, holding the build's "Obj.zun", so the user's
// copy ("ObjUsr.zun") a test saves is neither written beside the build's
// program nor read by a later test.
//
// Commands go in by the ids that menus, tool bars, accelerators and context
// menus send, and only where those would send them: a disabled item is not
// run.
//
//   ComposedApp app;
//   ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
//   CProjDoc *demo = app.openDemo();
//   ASSERT_NE(demo, nullptr);
//   const QModelIndex group = app.treeGroup(demo, 3);          // the units' group
//   app.prompt().dialogAnswers = {[](QDialog &d) { ...; return int(QDialog::Accepted); }};
//   EXPECT_TRUE(app.contextCommand(demo, group, CTreeVw::CmdAdd));
//   EXPECT_TRUE(app.menuCommand(CommandId::EditUndo));
//
// The HTML editor is off (site pages go to the desktop) until a test calls
// useHtmlEditor.
//
// One at a time per process; the scripted prompt is installed while it lives.
class ComposedApp
{
public:
    // Where the program finds its dictionary: a folder of the test's own, or
    // the build's program folder, as the program settles it with no setting
    // (for a test of that choice; nothing may save the user's copy there).
    enum class DictionaryFolder {
        TestsOwn,
        Builds
    };

    // Starts the program with the command line (the program's name is put
    // before it).
    explicit ComposedApp(const QStringList &arguments = {},
                         DictionaryFolder dictionary = DictionaryFolder::TestsOwn);
    ~ComposedApp();
    ComposedApp(const ComposedApp &) = delete;
    ComposedApp &operator=(const ComposedApp &) = delete;

    bool started() const { return m_started; }
    // Lets site pages open in the HTML editor, whose web engine starts with
    // its first view (off in every other test).
    void useHtmlEditor();
    CZunApp &app() { return *m_app; }
    CMainFrame *frame() const;
    ScriptedPrompt &prompt() { return m_prompt; }
    // A temporary folder of the test's own (removed with the fixture).
    QString workFolder() const { return m_work.path(); }

    // ---- Projects --------------------------------------------------------------
    // A copy of the build's demonstration project, opened; null on failure.
    CProjDoc *openDemo();
    // Copies the folder that holds the project file (a fixture of
    // tests/data/, or any project) into the work folder and opens the copy.
    CProjDoc *openCopy(const QString &projectFile);
    // Opens the project file where it lies, as File Open does.
    CProjDoc *open(const QString &projectFile);
    // A new, empty project "name" in the work folder, as File New makes it.
    CProjDoc *newProject(const QString &name);
    // A project built by the demo builder (tools/zundemo, statements as in
    // tools/zundemo/DemoBuilder.h) from the source text, as
    // "name/name.prj" in the work folder, opened; null on failure, which the
    // builder's message marks in the running test.
    CProjDoc *buildProject(const QString &name, const QString &source);

    // ---- Commands --------------------------------------------------------------
    // Routes the command as an accelerator does: through the active view,
    // its document, its frame, the main frame and the application, only when
    // its update handlers enable it. True when a handler ran.
    bool command(int id);
    // Whether the command is enabled for the active view now.
    bool isEnabled(int id);
    // Triggers the item of the main frame's menu bar or of a tool bar as a
    // click does, after the menu's own update. False when there is no such
    // item or it is disabled.
    bool menuCommand(int id);
    bool toolBarCommand(int id);

    // ---- The project tree ------------------------------------------------------
    // The tree pane of the project's tree window; activating that window.
    CTreeVw *tree(CProjDoc *doc);
    // The top-level group item of a type (its id), filled; invalid if none.
    QModelIndex treeGroup(CProjDoc *doc, int typeId);
    // The child of an item whose text starts with the text (filled first).
    QModelIndex treeChild(CProjDoc *doc, const QModelIndex &parent, const QString &textStart);
    // The item of the object, opened the way SelectObjectInTree opens it.
    QModelIndex treeItem(CProjDoc *doc, CObj *obj);
    QString treeText(CProjDoc *doc, const QModelIndex &item);
    // The item's context menu as a right click builds and shows it (updated;
    // caller owns it), and the commands of it that are enabled.
    std::unique_ptr<QMenu> contextMenu(CProjDoc *doc, const QModelIndex &item);
    QList<int> enabledContextCommands(CProjDoc *doc, const QModelIndex &item);
    // Right click on the item, then a click on the command's entry. False
    // when the menu has no such entry or it is disabled.
    bool contextCommand(CProjDoc *doc, const QModelIndex &item, int id);

    // Lets queued events run (posted commands, deferred deletes).
    static void processEvents();
    // Runs events until the condition holds; false when the time ran out.
    static bool waitFor(const std::function<bool()> &condition, int ms = 5000);
    // The project's diagram of that name; null if there is none.
    static CDiagObj *diagramNamed(CProjDoc *doc, const QString &name);
    // Runs one test of this test program ("Suite.Test") in a process of its
    // own with the environment variable set, so that nothing an earlier test
    // loaded is mapped there. True when that one test ran and passed; its
    // output goes to output.
    static bool runInChildProcess(const char *variable, const QString &test, QString *output);
    // Opens the diagram from its tree item as the user does, in a window of
    // a fixed size at 96 dpi; null when it does not open.
    CDiagVw *openDiagram(CProjDoc *doc, CDiagObj *diagram);
    // The pixel of a model point of the diagram's window, after scrolling the
    // point well into it.
    static QPoint diagramPixel(CDiagVw *view, const Point &logical);
    // Drags the project's objects over the widget and drops them at a pixel,
    // as a drag from the tree or the list does; the drop's answer
    // (IgnoreAction when the widget refused them).
    static Qt::DropAction dropObjects(QWidget *target, CProjDoc *doc,
                                      const std::vector<CObj *> &objects, const QPoint &at);

private:
    static bool clickIfEnabled(QAction *action);

    ScriptedPrompt m_prompt;
    QTemporaryDir m_work;
    QTemporaryDir m_dictionary;
    std::unique_ptr<CZunApp> m_app;
    bool m_started = false;
};
