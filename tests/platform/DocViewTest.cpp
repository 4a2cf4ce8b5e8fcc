/*
 * Runs documents, views, MDI child frames and the main window together, from opening through
 * command routing to saving and closing. The fixture gives each test a shown main window, a
 * document manager with two templates, and menus and keys parsed from a small text table. Message
 * boxes and file choosers are answered by a scripted prompt, so answers have to be queued before
 * the action that asks. Views record what they are told, and the tests read those records back. No
 * event loop runs here, so deferred deletions are flushed by hand.
 */
#include "Archive.h"
#include "ChildFrame.h"
#include "CmdUI.h"
#include "CommandId.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "Document.h"
#include "MdiMainWindow.h"
#include "MenuBuilder.h"
#include "ResourceTables.h"
#include "ScriptedPrompt.h"
#include "SerialObject.h"
#include "View.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A document of one text, stored as one archive string.
class TextDoc : public Document
{
public:
    QString text;

protected:
    // Both directions handle the same single string, which is therefore the first thing in a saved
    // file; the truncated file in FailedOpenLeavesNoDocumentNorFrame depends on that.
    void Serialize(Archive &ar) override
    {
        if (ar.isStoring())
            ar << text;
        else
            ar >> text;
    }
    void DeleteContents() override { text.clear(); }
};

// One OnUpdate call as a view received it. The pointers are not owned and serve for comparison, so
// they mean something only while the sender and the hint object live.
struct Update
{
    View *sender;
    int hint;
    SerialObject *object;
};

// Keeps the notifications a view receives in order of arrival, so that tests can check who was
// told what and how often.
class RecordingView : public View
{
public:
    int initialUpdates = 0;
    QList<Update> updates;
    QList<bool> activations;

    // Counts without calling the base. The update tests rely on the updates list being empty after
    // a frame has opened.
    void OnInitialUpdate() override { ++initialUpdates; }
    void OnUpdate(View *sender, int hint, SerialObject *object) override
    {
        updates.append({sender, hint, object});
    }
    void OnActivateView(bool activate, View *activated, View *deactivated) override
    {
        activations.append(activate);
        // The base still gets the call, so recording adds to the normal handling of an activation
        // instead of replacing it.
        View::OnActivateView(activate, activated, deactivated);
    }
};

// Resource 117 is the main window's own and 123 belongs to the first template; 125 is left out on
// purpose of the fallback test. The two accelerator tables share no key, so the enabled key alone
// tells which table is in force. The recent and windows lines mark where the file and window lists
// appear.
const char *const tables = R"(
menu 117
  popup "&File"
    item 57600 "&New\tCtrl+N"
  end
end
menu 123
  popup "&File"
    item 57602 "&Close"
    recent
  end
  popup "&Edit"
    item 57643 "&Undo\tCtrl+Z"
  end
  popup "&Window"
    item 57650 "&Cascade"
    windows
  end
end
accelerators 117
  Ctrl+N 57600
end
accelerators 123
  Ctrl+Z 57643
end
)";

// Members are destroyed in reverse order of declaration. The window holds pointers to the manager
// and the tables, so both are declared before it and outlive it even if TearDown did not reset it.
class DocViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // A failed parse leaves SetUp here with m_window still null. GoogleTest then skips the
        // test body but still runs TearDown, where resetting an empty pointer does nothing.
        ASSERT_TRUE(m_tables.parse(QString::fromLatin1(tables), "test", &error))
            << qPrintable(error);
        m_window = std::make_unique<MdiMainWindow>(&m_manager, &m_tables);
        // The string supplies the name "Project", from which new documents are numbered, and the
        // extension .prj, by which MatchDocType recognises native files.
        m_tree = m_manager.AddDocTemplate(DocTemplate::create<TextDoc, ChildFrame, RecordingView>(
            123, "TreeView\nProject\nProject\nProject (*.prj)\n.prj"));
        // This template has neither a string nor a menu; the tests use it to put further frames on
        // a document of the first one.
        m_diagram =
            m_manager.AddDocTemplate(DocTemplate::create<TextDoc, ChildFrame, RecordingView>(125));
        m_window->setDefaultResource(117);
        m_window->resize(800, 600);
        m_window->show();
    }
    void TearDown() override
    {
        // Documents go first, while the main window that holds their frames still exists; the
        // flush comes last so that it also catches what the window's destruction posted.
        m_manager.CloseAllDocuments();
        m_window.reset();
        flushDeletes();
    }
    static void flushDeletes()
    {
        // A null receiver means the pending deletions of every object in this thread. Without this
        // call, objects given to deleteLater would linger, since no event loop runs to delete
        // them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The cast holds because both templates create RecordingView. The index counts the document's
    // views and must be below their number.
    static RecordingView *viewOf(Document *doc, int index = 0)
    {
        return static_cast<RecordingView *>(doc->views().at(index));
    }
    // Qt lists subwindows in order of creation by default, so first() is the oldest frame and
    // last() the newest.
    QList<QMdiSubWindow *> frames() const { return m_window->mdiArea()->subWindowList(); }
    QStringList menuTitles() const
    {
        QStringList titles;
        for (QAction *action : m_window->menuBar()->actions())
            titles << action->text();
        return titles;
    }

    ScriptedPrompt m_prompt;
    DocManager m_manager;
    ResourceTables m_tables;
    std::unique_ptr<MdiMainWindow> m_window;
    DocTemplate *m_tree = nullptr;
    DocTemplate *m_diagram = nullptr;
    QTemporaryDir m_dir;
};

TEST_F(DocViewTest, TemplateOpensDocumentWithFrameAndViewInTheMdiArea)
{
    EXPECT_EQ(menuTitles(), QStringList({"&File"}));
    // An empty path asks for a new, untitled document instead of a file.
    Document *doc = m_tree->OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Project1");
    EXPECT_EQ(doc->GetDocTemplate(), m_tree);
    ASSERT_EQ(doc->views().size(), 1);
    RecordingView *view = viewOf(doc);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(view->initialUpdates, 1);
    ASSERT_EQ(frames().size(), 1);
    EXPECT_EQ(view->GetParentFrame(), frames().first());
    EXPECT_EQ(frames().first()->windowTitle(), "Project1");
    EXPECT_EQ(m_window->activeDocument(), doc);
    EXPECT_EQ(view->activations, QList<bool>({true}));
    // The active frame's template brings its menu and accelerators.
    EXPECT_EQ(menuTitles(), QStringList({"&File", "&Edit", "&Window"}));
    EXPECT_EQ(m_window->currentMenuResource(), 123);

    EXPECT_EQ(m_tree->OpenDocumentFile(QString())->GetTitle(), "Project2");

    // Another template's frame on the same document: the second view.
    ChildFrame *frame = m_diagram->CreateNewFrame(doc, nullptr);
    ASSERT_NE(frame, nullptr);
    m_diagram->InitialUpdateFrame(frame, doc);
    EXPECT_EQ(doc->views().size(), 2);
    // Two frames on Project1 and one on Project2.
    EXPECT_EQ(frames().size(), 3);
    EXPECT_EQ(m_window->activeView(), frame->GetActiveView());
    // The false came when Project2 opened. The third frame took the activation from Project2's
    // view, so this view was not told again.
    EXPECT_EQ(view->activations, QList<bool>({true, false}));
    // Template 125 has no menu of its own: the main window's shows.
    EXPECT_EQ(m_window->currentMenuResource(), 117);

    doc->SetTitle("Renamed");
    EXPECT_EQ(frame->windowTitle(), "Renamed");
    EXPECT_EQ(view->GetParentFrame()->windowTitle(), "Renamed");
}

TEST_F(DocViewTest, MenusListTheWindowsAndRecentFilesAndKeysFollowTheFrame)
{
    // Lists the shortcuts of enabled actions only, so keys of an inactive table may stay attached
    // to the window as long as they are disabled.
    auto enabledKeys = [this] {
        QStringList keys;
        for (QAction *action : m_window->actions()) {
            if (action->isEnabled())
                keys << action->shortcut().toString(QKeySequence::PortableText);
        }
        return keys;
    };
    EXPECT_EQ(enabledKeys(), QStringList({"Ctrl+N"}));
    m_manager.AddToRecentFileList("/p/a&b.prj");
    Document *first = m_tree->OpenDocumentFile(QString());
    m_tree->OpenDocumentFile(QString());
    EXPECT_EQ(enabledKeys(), QStringList({"Ctrl+Z"}));

    auto menuNamed = [this](const QString &title) {
        for (QAction *action : m_window->menuBar()->actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return static_cast<QMenu *>(nullptr);
    };
    QMenu *windowMenu = menuNamed("&Window");
    ASSERT_NE(windowMenu, nullptr);
    // Qt sends this signal just before a menu opens. Emitting it by hand brings the window list up
    // to date without showing the menu.
    Q_EMIT windowMenu->aboutToShow();
    QStringList texts;
    QList<bool> checks;
    for (QAction *action : windowMenu->actions()) {
        if (action->isVisible()) {
            texts << action->text();
            checks << action->isChecked();
        }
    }
    EXPECT_EQ(texts, QStringList({"&Cascade", "&1 Project1", "&2 Project2"}));
    EXPECT_EQ(checks, QList<bool>({false, false, true}));
    EXPECT_TRUE(windowMenu->actions().at(0)->isEnabled());
    windowMenu->actions().at(1)->trigger(); // brings the first project's frame up
    EXPECT_EQ(m_window->activeDocument(), first);

    QMenu *fileMenu = menuNamed("&File");
    Q_EMIT fileMenu->aboutToShow();
    QAction *recent =
        MenuBuilder::findCommandAction(fileMenu->actions(), CommandId::FileRecentFirst);
    ASSERT_NE(recent, nullptr);
    // The ampersand of the path is doubled so that the menu shows it; a single one, as before the
    // 1, marks the access key.
    EXPECT_EQ(recent->text(), "&1 /p/a&&b.prj");
}

TEST_F(DocViewTest, UpdateAllViewsReachesEveryViewButTheSenderWithTheHint)
{
    Document *doc = m_tree->OpenDocumentFile(QString());
    for (int i = 0; i < 2; ++i)
        m_diagram->InitialUpdateFrame(m_diagram->CreateNewFrame(doc, nullptr), doc);
    ASSERT_EQ(doc->views().size(), 3);
    Document *otherDoc = m_tree->OpenDocumentFile(QString());

    SerialObject hintObject;
    // The sender is the middle one of three views, so the update has to carry on past it to reach
    // the last.
    doc->UpdateAllViews(viewOf(doc, 1), 5, &hintObject);
    EXPECT_TRUE(viewOf(doc, 1)->updates.isEmpty());
    for (int i : {0, 2}) {
        ASSERT_EQ(viewOf(doc, i)->updates.size(), 1) << i;
        const Update &u = viewOf(doc, i)->updates.first();
        EXPECT_EQ(u.sender, viewOf(doc, 1));
        EXPECT_EQ(u.hint, 5);
        EXPECT_EQ(u.object, &hintObject);
    }
    EXPECT_TRUE(viewOf(otherDoc)->updates.isEmpty());

    // With no sender nobody is left out: views 0 and 2 go from one update to two, view 1 from none
    // to one.
    doc->UpdateAllViews(nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(viewOf(doc, i)->updates.size(), i == 1 ? 1 : 2);
}

TEST_F(DocViewTest, CommandsRouteThroughViewDocumentFrameWindowAndApplication)
{
    Document *doc = m_tree->OpenDocumentFile(QString());
    View *view = doc->views().first();
    ChildFrame *frame = view->GetParentFrame();
    CommandTarget app;
    m_window->setApplicationTarget(&app);

    // Command 500 + i is handled by the targets from i on: the first wins.
    QList<CommandTarget *> chain{view, doc, frame, m_window.get(), &app};
    QString ran;
    // Target t gets commands 500 to 500 + t. Command 502, for example, is known to the frame, the
    // window and the application, and the frame, target 2, must be the one that runs.
    for (int t = 0; t < chain.size(); ++t) {
        for (int i = 0; i <= t; ++i)
            chain[t]->onCommand(500 + i, [&ran, t] { ran = QString::number(t); });
    }
    for (int i = 0; i < chain.size(); ++i) {
        EXPECT_TRUE(m_window->executeCommand(500 + i));
        EXPECT_EQ(ran, QString::number(i)) << i;
    }

    // With no frame active only the window and the application remain.
    m_tree->CloseAllDocuments();
    flushDeletes();
    // The view that ran 500 before is gone, so the window, target 3, takes it; 504 was given to
    // the application alone.
    EXPECT_TRUE(m_window->executeCommand(500));
    EXPECT_EQ(ran, "3");
    EXPECT_TRUE(m_window->executeCommand(504));
    EXPECT_EQ(ran, "4");
}

TEST_F(DocViewTest, ClosingAModifiedDocumentAsksAndCancelKeepsItOpen)
{
    Document *doc = m_tree->OpenDocumentFile(QString());
    doc->SetModifiedFlag();
    QMdiSubWindow *frame = frames().first();

    m_prompt.boxAnswers = {MsgBox::IdCancel};
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(m_prompt.boxes.first().text, "Save changes to Project1?");
    // The mask keeps the button bits, so other bits in the style do not matter here.
    EXPECT_EQ(m_prompt.boxes.first().style & MsgBox::ButtonMask, unsigned(MsgBox::YesNoCancel));
    EXPECT_EQ(m_tree->documents(), QList<Document *>({doc}));
    EXPECT_EQ(frames().size(), 1);

    // The Close command asks the same way.
    m_prompt.boxAnswers = {MsgBox::IdCancel};
    // True says that the command found a handler, not that the document closed; the document count
    // below shows that it stayed.
    EXPECT_TRUE(m_window->executeCommand(CommandId::FileClose));
    EXPECT_EQ(m_prompt.boxes.size(), 2);
    EXPECT_EQ(m_tree->documents().size(), 1);

    // No closes without saving: document, frame and view are gone.
    m_prompt.boxAnswers = {MsgBox::IdNo};
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(m_tree->documents().isEmpty());
    EXPECT_TRUE(frames().isEmpty());
    flushDeletes();
    EXPECT_EQ(m_window->currentMenuResource(), 117);
}

TEST_F(DocViewTest, ClosingOneOfTwoFramesDoesNotAsk)
{
    Document *doc = m_tree->OpenDocumentFile(QString());
    m_diagram->InitialUpdateFrame(m_diagram->CreateNewFrame(doc, nullptr), doc);
    doc->SetModifiedFlag();

    // The newest frame goes, but the document keeps its other view, so its unsaved changes are not
    // at stake yet.
    EXPECT_TRUE(frames().last()->close());
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    EXPECT_EQ(doc->views().size(), 1);
    EXPECT_EQ(frames().size(), 1);
}

TEST_F(DocViewTest, YesSavesUnderAChosenPathAndTheFileOpensAgain)
{
    ASSERT_TRUE(m_dir.isValid());
    auto *doc = static_cast<TextDoc *>(m_tree->OpenDocumentFile(QString()));
    // Letters outside ASCII would reveal a lossy conversion on the way into the file or back.
    doc->text = QStringLiteral("Grüße");
    doc->SetModifiedFlag();
    const QString path = m_dir.filePath("saved.prj");

    m_prompt.boxAnswers = {MsgBox::IdYes};
    // The document has no path yet, so answering Yes leads on to the file chooser. Both answers
    // are needed before the close.
    m_prompt.fileAnswers = {path};
    EXPECT_TRUE(frames().first()->close());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(m_tree->documents().isEmpty());
    EXPECT_EQ(m_manager.recentFiles().files(), QStringList({path}));

    // Opened through the manager this time, which has to find a fitting template by itself.
    auto *reopened = static_cast<TextDoc *>(m_manager.OpenDocumentFile(path));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->text, QStringLiteral("Grüße"));
    EXPECT_EQ(reopened->GetPathName(), path);
    EXPECT_EQ(reopened->GetTitle(), "saved.prj");
    EXPECT_FALSE(reopened->IsModified());

    // The same file under another spelling is the open document, activated.
    const QString otherSpelling = m_dir.path() + "/./sub/../saved.prj";
    // The directory sub is never created, so the match must not depend on its existence.
    EXPECT_EQ(m_manager.OpenDocumentFile(otherSpelling), reopened);
    EXPECT_EQ(frames().size(), 1);
}

TEST_F(DocViewTest, CancelledSaveAsKeepsTheDocumentOpen)
{
    Document *doc = m_tree->OpenDocumentFile(QString());
    doc->SetModifiedFlag();
    m_prompt.boxAnswers = {MsgBox::IdYes};
    m_prompt.fileAnswers = {QString()}; // the chooser is cancelled
    // Yes followed by a cancelled chooser counts as a cancelled close. The modified flag stays
    // set, so the changes are not taken for saved.
    EXPECT_FALSE(frames().first()->close());
    EXPECT_EQ(m_tree->documents().size(), 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocViewTest, FailedOpenLeavesNoDocumentNorFrame)
{
    ASSERT_TRUE(m_dir.isValid());
    const QString truncated = m_dir.filePath("bad.prj");
    QFile file(truncated);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x10", 1); // a string of 16 bytes, cut off
    // Closing writes the buffered byte out before the document reads the file.
    file.close();

    for (const QString &path : {m_dir.filePath("missing.prj"), truncated}) {
        // Boxes pile up over the passes, so they are cleared for the count of one to hold each
        // time. The missing file cannot be opened at all, while the truncated one fails during
        // reading.
        m_prompt.boxes.clear();
        EXPECT_EQ(m_tree->OpenDocumentFile(path), nullptr) << qPrintable(path);
        EXPECT_EQ(m_prompt.boxes.size(), 1);
        EXPECT_TRUE(m_prompt.boxes.first().text.endsWith("(" + path + ")"));
        EXPECT_TRUE(m_tree->documents().isEmpty());
        EXPECT_TRUE(frames().isEmpty());
    }
}

TEST_F(DocViewTest, MatchDocTypeByExtensionAndOpenFile)
{
    Document *doc = m_tree->OpenDocumentFile(QString());
    // False keeps the path out of the recent files, which the last check confirms. No file is
    // created, so matching works on the path alone.
    doc->SetPathName(m_dir.filePath("a.prj"), false);
    // The extension is compared without regard to case, so B.PRJ is native, but the whole path is
    // compared exactly, so A.prj is not the open a.prj. A bare "prj" has no extension and counts
    // as foreign.
    struct Case
    {
        QString path;
        DocTemplate::Confidence expected;
    } cases[] = {
        {m_dir.filePath("b.prj"), DocTemplate::yesAttemptNative},
        {m_dir.filePath("B.PRJ"), DocTemplate::yesAttemptNative},
        {m_dir.filePath("b.txt"), DocTemplate::yesAttemptForeign},
        {m_dir.filePath("prj"), DocTemplate::yesAttemptForeign},
        {m_dir.filePath("a.prj"), DocTemplate::yesAlreadyOpen},
        {m_dir.filePath("A.prj"), DocTemplate::yesAttemptNative}, // another file here
    };
    for (const Case &c : cases) {
        Document *match = nullptr;
        EXPECT_EQ(m_tree->MatchDocType(c.path, &match), c.expected) << qPrintable(c.path);
        EXPECT_EQ(match, c.expected == DocTemplate::yesAlreadyOpen ? doc : nullptr);
    }
    EXPECT_TRUE(m_manager.recentFiles().files().isEmpty());
}

TEST_F(DocViewTest, ClosingAllDocumentsEmptiesTheArea)
{
    m_tree->OpenDocumentFile(QString());
    Document *doc = m_tree->OpenDocumentFile(QString());
    m_diagram->InitialUpdateFrame(m_diagram->CreateNewFrame(doc, nullptr), doc);
    doc->SetModifiedFlag();
    m_prompt.boxAnswers = {MsgBox::IdCancel};
    // Cancel makes the call return false, and both documents stay open.
    EXPECT_FALSE(m_manager.SaveAllModified());
    EXPECT_EQ(m_manager.documents().size(), 2);

    // Unlike SaveAllModified, this closes the modified document too, with both its frames.
    m_manager.CloseAllDocuments();
    EXPECT_TRUE(m_manager.documents().isEmpty());
    EXPECT_TRUE(frames().isEmpty());
    flushDeletes();
}

TEST_F(DocViewTest, DocumentsShownOnlyInAClosingMainWindowClose)
{
    Document *shown = m_tree->OpenDocumentFile(QString());
    m_diagram->InitialUpdateFrame(m_diagram->CreateNewFrame(shown, nullptr), shown);
    // The modified document is there to show that destroying the window raises no question.
    m_tree->OpenDocumentFile(QString())->SetModifiedFlag();
    ASSERT_EQ(frames().size(), 3);

    // Destroys the window outright instead of closing it, so the documents must go along with
    // their last views.
    m_window.reset();
    flushDeletes();
    EXPECT_TRUE(m_manager.documents().isEmpty());
    EXPECT_TRUE(m_prompt.boxes.isEmpty()); // asking is the owner's business, before
    // The manager outlives the window and must not keep a pointer to its destroyed area.
    EXPECT_EQ(m_manager.mdiArea(), nullptr);
}

} // namespace
