// The site browser as the user reaches it from the project tree: its two
// branches, the folders read anew on every expansion, new folders and
// renames in the tree, the file list's sizes and sorting, and the guard
// around folders that hold a page open in the HTML editor.
#include "EditorPagesStandIn.h"
#include "SiteFixture.h"

#include <CDlgNewSite.h>
#include <CSiteDirView.h>
#include <CSiteFileView.h>
#include <SaveHtmlFile.h>

#include <CTreeVw.h>

#include <ChildFrame.h>
#include <CommandId.h>

#include <QHeaderView>
#include <QApplication>
#include <QCheckBox>
#include <QUrl>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace {
// Reaches the browser as a user would, through the project tree's context menu and through Qt
// events sent to its widgets. The helpers report failure by a null pointer, an empty list or
// Qt::IgnoreAction and assert nothing themselves, so each test has to check a result before it
// uses it.
class SiteBrowserTest : public SiteFixture
{
protected:
    // Right click on the site in the project tree, "Open Site".
    CSiteDirView *openBrowser()
    {
        // The index is looked up on each call, so a test can change the site's attributes first
        // and then open the browser on the new state.
        const QModelIndex item = m_app.treeItem(m_doc, m_site);
        if (!item.isValid() || !m_app.contextCommand(m_doc, item, CTreeVw::CmdOpenSite))
            return nullptr;
        // The command hands back no view, so the view is looked up by document and site
        // afterwards.
        return CSiteDirView::FindFor(m_doc, m_site);
    }
    // Sorted, so that a comparison does not depend on the order the tree shows. Duplicates are
    // kept, which lets a test count how often one name occurs.
    static QStringList childTexts(const QTreeWidgetItem *item)
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts.append(item->child(i)->text(0));
        texts.sort();
        return texts;
    }
    // Looks at direct children alone and compares the whole text with case. The tree keeps
    // ownership of the item returned.
    static QTreeWidgetItem *child(QTreeWidgetItem *item, const QString &text)
    {
        for (int i = 0; i < item->childCount(); ++i)
            if (item->child(i)->text(0) == text)
                return item->child(i);
        return nullptr;
    }
    // Qt's item views make the in-place editor a child of the viewport. A null result therefore
    // means that no item is being edited, which is how the tests see that a rename was refused.
    static QLineEdit *editor(QTreeWidget *tree)
    {
        return tree->viewport()->findChild<QLineEdit *>();
    }
    // Drags the files over the item and drops them there: the action the
    // tree offered, or Qt::IgnoreAction when it refused the drag or the drop.
    static Qt::DropAction dropOn(QTreeWidget *tree, QTreeWidgetItem *item, const QList<QUrl> &urls)
    {
        // The rectangle is in viewport coordinates, the same ones the events below use. The item
        // must be visible: below a collapsed parent its rectangle is empty and the drop would hit
        // something else.
        const QPoint at = tree->visualItemRect(item).center();
        QMimeData data;
        data.setUrls(urls);
        // Enter, move and drop follow each other as in a real drag. Copy and move are both
        // offered, so the action that comes back is the tree's own choice. The events keep just a
        // pointer to the data, which therefore has to outlive all three.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        // Qt delivers no drop after a refused move, so none is sent here either.
        if (!move.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
        // The action is taken from the move event, where the tree announced it. The drop event has
        // to be accepted as well, otherwise the announced action does not count.
        return drop.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
    // Keeps the order of the rows, unlike childTexts, because the tests use it to check sorting.
    static QStringList column(const QTreeWidget *list, int col)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(col));
        return texts;
    }
};

TEST_F(SiteBrowserTest, TheTreeReadsTheDiskOnEveryExpansionAndNewFoldersComeAndGo)
{
    makeProject();
    // Makes two levels at once. The checks below compare direct children of the site, so "orders"
    // must not turn up among them.
    QDir(m_root).mkpath(QStringLiteral("pages/orders"));
    QDir(m_root).mkpath(QStringLiteral("img_gen"));
    CSiteDirView *view = openBrowser();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    QTreeWidget *tree = view->tree();
    // The lines below fetch items 0 and 1 without a null check, so a different count has to end
    // the test here.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *siteItem = tree->topLevelItem(0);
    EXPECT_EQ(siteItem->text(0), m_site->GetDisplayName(1));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Templates"));
    EXPECT_TRUE(view->GetParentFrame()->windowTitle().startsWith(QStringLiteral("Site View of ")));
    // Nothing has been expanded by the test yet, so this holds only if opening the browser already
    // reads the folders of the site.
    EXPECT_EQ(childTexts(siteItem),
              (QStringList{QStringLiteral("img_gen"), QStringLiteral("pages")}));

    // A folder made behind the browser's back shows after collapse and expand.
    QDir(m_root).mkpath(QStringLiteral("css"));
    // Expanding an item that is already open changes nothing and sends no signal. Collapsing it
    // first makes the next call a real expansion, which reads the disk again.
    siteItem->setExpanded(false);
    siteItem->setExpanded(true);
    EXPECT_EQ(childTexts(siteItem), (QStringList{QStringLiteral("css"), QStringLiteral("img_gen"),
                                                 QStringLiteral("pages")}));

    // New folder, then Escape: the item goes and nothing is made.
    tree->setCurrentItem(siteItem);
    // The command works on the current item, which is why the site item is made current first: the
    // new folder then belongs directly in the root.
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdNew));
    ASSERT_NE(editor(tree), nullptr);
    // The editor starts with a proposed name while the folder does not exist yet. The disk check
    // after Escape relies on that.
    EXPECT_EQ(editor(tree)->text(), QStringLiteral("New"));
    QTest::keyClick(editor(tree), Qt::Key_Escape);
    ComposedApp::processEvents();
    // Tree and disk are checked separately, as either could keep a leftover "New" without the
    // other.
    EXPECT_EQ(child(siteItem, QStringLiteral("New")), nullptr);
    EXPECT_FALSE(QFileInfo::exists(QDir(m_root).filePath(QStringLiteral("New"))));

    // New folder with a name: made on disk and selected.
    tree->setCurrentItem(siteItem);
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdNew));
    ASSERT_NE(editor(tree), nullptr);
    // The blanks are there on purpose: the folder has to come out as "news", with the blanks at
    // both ends removed.
    editor(tree)->setText(QStringLiteral("  news  "));
    QTest::keyClick(editor(tree), Qt::Key_Return);
    ComposedApp::processEvents();
    EXPECT_TRUE(QFileInfo(QDir(m_root).filePath(QStringLiteral("news"))).isDir());
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("news"));

    // A name that is taken: "Can't create folder", and the item goes.
    tree->setCurrentItem(siteItem);
    // The step before left "news" current. The site item has to be current again, so that "css"
    // meets the folder of that name in the root.
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdNew));
    editor(tree)->setText(QStringLiteral("css"));
    QTest::keyClick(editor(tree), Qt::Key_Return);
    ComposedApp::processEvents();
    EXPECT_TRUE(
        m_app.prompt().boxTexts().contains(QStringLiteral("Can't create folder %1!")
                                               .arg(QDir(m_root).filePath(QStringLiteral("css")))))
        << qPrintable(m_app.prompt().boxTexts());
    // Exactly one: none would mean that the real folder lost its item, two that the failed new one
    // stayed behind.
    EXPECT_EQ(childTexts(siteItem).count(QStringLiteral("css")), 1);
}

TEST_F(SiteBrowserTest, AFolderWithAnOpenPageIsNeitherRenamedNorDeleted)
{
    makeProject();
    QDir(m_root).mkpath(QStringLiteral("pages"));
    // The names are chosen so that one path begins with the other. A comparison of plain text
    // without the separator would take "pages2/x.htm" for a page inside "pages" and lock the wrong
    // folder.
    QDir(m_root).mkpath(QStringLiteral("pages2"));
    CSiteDirView *view = openBrowser();
    ASSERT_NE(view, nullptr);
    QTreeWidget *tree = view->tree();
    QTreeWidgetItem *pages = child(tree->topLevelItem(0), QStringLiteral("pages"));
    QTreeWidgetItem *pages2 = child(tree->topLevelItem(0), QStringLiteral("pages2"));
    ASSERT_TRUE(pages && pages2);

    // The top items are never renamed.
    tree->editItem(tree->topLevelItem(0));
    // The edit is requested directly and no editor may appear. This is checked before any page is
    // held open, so the refusal comes from the item being a top item.
    EXPECT_EQ(editor(tree), nullptr);

    // A named object, so it lives to the end of the test and the page counts as open in all the
    // checks that follow. The test writes no x.htm to disk: the path alone is enough to guard the
    // folder.
    const EditorPagesStandIn editorHolds(
        QStringList{QDir(m_root).filePath(QStringLiteral("pages2/x.htm"))});
    // "pages" is a prefix of "pages2" but not its folder: it may be renamed.
    tree->setCurrentItem(pages2);
    tree->editItem(pages2);
    EXPECT_EQ(editor(tree), nullptr);
    // Whether the command is enabled depends on the current item, so each check is preceded by its
    // own setCurrentItem.
    EXPECT_FALSE(m_app.isEnabled(CSiteDirView::CmdDelete));
    tree->setCurrentItem(pages);
    EXPECT_TRUE(m_app.isEnabled(CSiteDirView::CmdDelete));
    tree->editItem(pages);
    ASSERT_NE(editor(tree), nullptr);
    editor(tree)->setText(QStringLiteral("docs"));
    QTest::keyClick(editor(tree), Qt::Key_Return);
    ComposedApp::processEvents();
    EXPECT_TRUE(QFileInfo(QDir(m_root).filePath(QStringLiteral("docs"))).isDir());
    // The old name has to be gone too; with the new folder alone, a freshly made "docs" would pass
    // for a rename.
    EXPECT_FALSE(QFileInfo::exists(QDir(m_root).filePath(QStringLiteral("pages"))));
}

TEST_F(SiteBrowserTest, TheFileListShowsWholeKilobytesAndSortsBySizeBeyondFourGigabytes)
{
    makeProject();
    const QDir files(QDir(m_root).filePath(QStringLiteral("files")));
    // Creating "." makes the folder that the QDir itself stands for.
    ASSERT_TRUE(files.mkpath(QStringLiteral(".")));
    // Sizes at the edges of rounding up to whole kilobytes: 0 gives 0, 1 and 1024 give 1, 1025
    // gives 2. 5 << 30 is 5368709120 bytes, above the 4294967296 that 32 bits can count, and needs
    // the cast because an int cannot hold it. The names are not in order of size, so sorting by
    // name and sorting by size give different lists.
    const std::vector<std::pair<QString, qint64>> sizes = {
        {QStringLiteral("e.bin"), 0},
        {QStringLiteral("a.bin"), 1},
        {QStringLiteral("c.bin"), 1024},
        {QStringLiteral("b.bin"), 1025},
        {QStringLiteral("huge.bin"), (qint64(5) << 30)},
    };
    for (const auto &[name, size] : sizes) {
        QFile file(files.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size)); // sparse: no disk space taken
    }
    QDir(m_root).mkpath(QStringLiteral("files/sub")); // folders are not listed
    CSiteDirView *view = openBrowser();
    ASSERT_NE(view, nullptr);
    QTreeWidgetItem *item = child(view->tree()->topLevelItem(0), QStringLiteral("files"));
    ASSERT_NE(item, nullptr);
    // Making the folder current in the tree is what fills the file list; it need not be expanded.
    view->tree()->setCurrentItem(item);
    CSiteFileView *list = view->fileView();
    ASSERT_NE(list, nullptr);
    // No header has been clicked yet, so this is the order the list starts with: by name,
    // ascending. "sub" is missing because it is a folder.
    EXPECT_EQ(
        column(list, CSiteFileView::ColName),
        (QStringList{QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin"),
                     QStringLiteral("e.bin"), QStringLiteral("huge.bin")}));
    // The rows are still in name order, so the sizes read 1, 1025, 1024, 0 and 5368709120 bytes.
    // The last is 5242880 kB; cut to 32 bits it would be 1073741824 bytes and show as 1048576 kB.
    EXPECT_EQ(column(list, CSiteFileView::ColSize),
              (QStringList{QStringLiteral("1 kB"), QStringLiteral("2 kB"), QStringLiteral("1 kB"),
                           QStringLiteral("0 kB"), QStringLiteral("5242880 kB")}));

    // Size ascending, then descending; then Name ascending again.
    list->header()->sectionClicked(CSiteFileView::ColSize);
    // Emitting the header's signal takes the place of a mouse click. The two ends of the list are
    // compared and not the middle, where a.bin and c.bin both show 1 kB.
    EXPECT_EQ(column(list, CSiteFileView::ColName).first(), QStringLiteral("e.bin"));
    EXPECT_EQ(column(list, CSiteFileView::ColName).last(), QStringLiteral("huge.bin"));
    list->header()->sectionClicked(CSiteFileView::ColSize);
    // A second click on the same column turns the order round.
    EXPECT_EQ(column(list, CSiteFileView::ColName).first(), QStringLiteral("huge.bin"));
    list->header()->sectionClicked(CSiteFileView::ColName);
    // Changing the column starts ascending again and does not carry over the descending order of
    // the size column.
    EXPECT_EQ(column(list, CSiteFileView::ColName).first(), QStringLiteral("a.bin"));
    EXPECT_TRUE(list->sortAscending());
}

// Properties (Alt+Enter) on a folder tells what the folder holds: the total
// of its files to any depth, not the size of its own directory entry.
TEST_F(SiteBrowserTest, PropertiesOfAFolderShowTheTotalOfWhatItHolds)
{
    makeProject();
    const QDir pages(QDir(m_root).filePath(QStringLiteral("pages")));
    ASSERT_TRUE(pages.mkpath(QStringLiteral("orders/old")));
    // One file on each of three levels, with sizes that tell which level was left out: 1200 for
    // the top alone, 1500 without the deepest, 1507 for the whole.
    const std::pair<const char *, qint64> files[] = {
        {"index.htm", 1200}, {"orders/a.htm", 300}, {"orders/old/b.htm", 7}};
    for (const auto &[name, size] : files) {
        QFile file(pages.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    CSiteDirView *view = openBrowser();
    ASSERT_NE(view, nullptr);
    QTreeWidgetItem *item = child(view->tree()->topLevelItem(0), QStringLiteral("pages"));
    ASSERT_NE(item, nullptr);
    view->tree()->setCurrentItem(item);
    // Commands go to the pane with the focus, so the tree needs it for Properties to describe the
    // folder and not a file of the list.
    view->tree()->setFocus();

    // Clears boxes from earlier steps, so that the count of one below belongs to this command.
    m_app.prompt().boxes.clear();
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdProperties));
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    const QString text = m_app.prompt().boxes.first().text;
    EXPECT_TRUE(text.startsWith(QDir::toNativeSeparators(pages.path()))) << qPrintable(text);
    // The number is formatted with the same default locale, so the test does not depend on how
    // digits are grouped. The line break after "bytes" makes sure that the text goes no further on
    // that line.
    EXPECT_TRUE(text.contains(QStringLiteral("Size: %1 bytes\n").arg(QLocale().toString(1507))))
        << qPrintable(text);
    // The two folders are "orders" and "orders/old"; "pages" itself is not counted.
    EXPECT_TRUE(text.contains(QStringLiteral("Contains: 3 files, 2 folders"))) << qPrintable(text);
}

TEST_F(SiteBrowserTest, AMissingRootIsReportedAndDoubleClickOpensTheBrowserOnce)
{
    makeProject();
    set(m_doc, m_site, 1106,
        Variant::fromString(QDir(folder()).filePath(QStringLiteral("nowhere"))));
    // Attribute 1106 now names a folder that was never made, so no view may come into being.
    EXPECT_EQ(openBrowser(), nullptr);
    // The text begins after the quoted path, so the comparison does not depend on how the path is
    // written.
    EXPECT_TRUE(m_app.prompt().boxTexts().contains(
        QStringLiteral("' for this site does not exist! Correct this manually!")));

    set(m_doc, m_site, 1106, Variant::fromString(m_root));
    // With the root put right, the same site in the same document has to open; the failed attempt
    // must leave nothing that blocks it.
    CTreeVw *tree = m_app.tree(m_doc);
    ASSERT_NE(tree, nullptr);
    const QModelIndex item = m_app.treeItem(m_doc, m_site);
    tree->openItem(item);
    CSiteDirView *view = CSiteDirView::FindFor(m_doc, m_site);
    ASSERT_NE(view, nullptr);
    // The second opening has to find the view that exists and not add another.
    tree->openItem(item);
    int browsers = 0;
    // FindFor gives back a single view and could not reveal a second one, so the views of the
    // document are counted by type.
    for (View *v : m_doc->views())
        browsers += qobject_cast<CSiteDirView *>(v) ? 1 : 0;
    EXPECT_EQ(browsers, 1);

    // It opens large, at the top of the room the tree leaves, not small at
    // the lower right.
    const QMdiSubWindow *frame = view->GetParentFrame();
    // The viewport is the parent of the windows in an MDI area, so its rectangle and the frame
    // geometries share one coordinate system.
    const QRect room = frame->mdiArea()->viewport()->rect();
    const QRect place = frame->geometry();
    EXPECT_TRUE(room.contains(place));
    EXPECT_GT(place.left(), tree->GetParentFrame()->geometry().right());
    // Fractions of the room instead of pixels, so the check holds for any window size. In a room
    // 800 high the top has to lie above 200 and the height has to exceed 600.
    EXPECT_LT(place.top(), room.height() / 4);
    EXPECT_GT(place.height(), room.height() * 3 / 4);
    // The width is measured against the strip to the right of the project tree and not against the
    // whole room.
    EXPECT_GT(place.width(), (room.right() - tree->GetParentFrame()->geometry().right()) * 3 / 4);
}
TEST_F(SiteBrowserTest, SelectDocFromAFindingShowsThePageInItsFolderNotInAPrefixOfIt)
{
    makeProject();
    // Stays empty. It is there because "abc" is the beginning of "abcd": a search that matched by
    // prefix could stop at this folder.
    QDir(m_root).mkpath(QStringLiteral("abc"));
    // Links to a page that is never written, which gives the analysis something to report. The
    // other page links to this one, which exists, and so adds no finding.
    write(QStringLiteral("abcd/x.htm"),
          QStringLiteral("<html><body><a href=\"gone.htm\">x</a></body></html>"));
    write(QStringLiteral("abcd/y.htm"),
          QStringLiteral("<html><body><a href=\"x.htm\">x</a></body></html>"));
    // The answer has to be in place before the command, because the dialog opens and is answered
    // while the command runs. Returning the dialog's own result lets a refused OK reach the caller
    // as a refusal.
    m_app.prompt().dialogAnswers = {[this](QDialog &dialog) {
        auto *d = dynamic_cast<CDlgAnalyzeHtml *>(&dialog);
        d->siteCombo()->setCurrentIndex(d->siteCombo()->findText(QStringLiteral("Intranet")));
        d->OnOK();
        return d->result();
    }};
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdHtmlDocuments));
    ASSERT_EQ(m_doc->checkMessages().size(), 1u);
    // The test takes ownership of the menu and keeps it alive until the action found in it has
    // been triggered.
    std::unique_ptr<QMenu> menu(dock()->lineMenu(lineOf(QStringLiteral("Warning(112)"))));
    ASSERT_NE(menu, nullptr);
    QAction *select = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Select Doc. x.htm"))
            select = action;
    ASSERT_NE(select, nullptr);
    select->trigger();
    ComposedApp::processEvents();
    // The test never opened a browser itself, so a view found here was opened by the action.
    CSiteDirView *view = CSiteDirView::FindFor(m_doc, m_site);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->tree()->currentItem(), nullptr);
    EXPECT_EQ(view->tree()->currentItem()->text(0), QStringLiteral("abcd"));
    EXPECT_EQ(view->fileView()->CollectSelection(false), QStringList{QStringLiteral("x.htm")});
}
TEST_F(SiteBrowserTest, AFolderDroppedOnAnotherMovesThereAndShowsUpBelowIt)
{
    makeProject();
    // The page shows later that the content travels with the folder.
    write(QStringLiteral("in/page.htm"), QStringLiteral("<html></html>"));
    QDir(m_root).mkpath(QStringLiteral("pages"));
    CSiteDirView *view = openBrowser();
    ASSERT_NE(view, nullptr);
    QTreeWidget *tree = view->tree();
    QTreeWidgetItem *pages = child(tree->topLevelItem(0), QStringLiteral("pages"));
    ASSERT_NE(pages, nullptr);
    // Source and target both lie below the root and no key is held, so the folder is moved and not
    // copied.
    EXPECT_EQ(
        dropOn(tree, pages, {QUrl::fromLocalFile(QDir(m_root).filePath(QStringLiteral("in")))}),
        Qt::MoveAction);
    // The folder keeps its name below the target: "in" becomes "pages/in"; its content is not
    // poured into "pages".
    EXPECT_TRUE(QFileInfo::exists(QDir(m_root).filePath(QStringLiteral("pages/in/page.htm"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(m_root).filePath(QStringLiteral("in"))));
    // The target becomes the current item, and its children are read again without a collapse and
    // expansion by the test.
    EXPECT_EQ(tree->currentItem(), pages);
    EXPECT_EQ(childTexts(pages), QStringList{QStringLiteral("in")});
}
TEST_F(SiteBrowserTest, AFolderOfALongPathWithNamesBeyondLatin1IsDroppedWhole)
{
    makeProject();
    // Each of the four levels adds 73 characters: a separator, the word of 9 letters, a blank, the
    // digit, a blank and 60 times x. With "in" that makes 294, so the length asserted below is
    // passed before the root is even added.
    QString deep = QStringLiteral("in");
    for (int level = 1; level <= 4; ++level)
        deep += QStringLiteral("/Документы %1 ").arg(level) + QString(60, QLatin1Char('x'));
    write(deep + QStringLiteral("/страница.htm"), QStringLiteral("<html></html>"));
    QDir(m_root).mkpath(QStringLiteral("pages"));
    const QString dropped = QDir(m_root).filePath(deep);
    ASSERT_GT(dropped.size(), 260);
    CSiteDirView *view = openBrowser();
    ASSERT_NE(view, nullptr);
    QTreeWidget *tree = view->tree();
    QTreeWidgetItem *pages = child(tree->topLevelItem(0), QStringLiteral("pages"));
    ASSERT_NE(pages, nullptr);
    // The innermost folder is dropped, not "in", so the source path is long and the target path is
    // much shorter.
    EXPECT_EQ(dropOn(tree, pages, {QUrl::fromLocalFile(dropped)}), Qt::MoveAction);
    // The last part of the path is the name of the dropped folder, and the move must keep it
    // unchanged.
    const QString moved = QStringLiteral("pages/") + QFileInfo(dropped).fileName();
    EXPECT_TRUE(QFileInfo::exists(QDir(m_root).filePath(moved + QStringLiteral("/страница.htm"))));
    EXPECT_FALSE(QFileInfo::exists(dropped));
}

TEST_F(SiteBrowserTest, ARelativeRootLiesBesideTheProjectFile)
{
    // As the demo ships its site: a folder named relative to the project file,
    // which is found wherever the project was copied and whatever the working
    // folder is.
    makeProject();
    const QString relative =
        QDir(QFileInfo(m_doc->GetPathName()).absolutePath()).relativeFilePath(m_root);
    // relativeFilePath gives back an absolute path when there is no relative way, as between two
    // Windows drives. The test would then prove nothing.
    ASSERT_TRUE(QDir::isRelativePath(relative));
    set(m_doc, m_site, 1106, Variant::fromString(relative));
    write(QStringLiteral("html_gen/ZZZ00001.htm"), QStringLiteral("<html><body></body></html>"));
    // The working folder belongs to the whole process, so it is remembered here and put back
    // before anything is asserted.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QDir::rootPath());

    // Both results are just stored for now. A failing ASSERT leaves the test at once, and the
    // working folder would then stay changed for the tests that follow.
    CSiteDirView *view = openBrowser();
    const bool ran = analyze();
    QDir::setCurrent(before);
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_TRUE(ran);
    EXPECT_TRUE(
        lines().contains(QStringLiteral("HTML-documents analyzed: 1 (contents); 0 (existence)")))
        << qPrintable(lines().join(QLatin1Char('\n')));
    // The page names no object of the project.
    EXPECT_EQ(findings(),
              (std::vector<Finding>{{137, QStringLiteral("html_gen/ZZZ00001.htm"), QString()}}));
}
} // namespace

TEST_F(SiteBrowserTest, F1InEitherPaneOpensTheSiteBrowsersHelpPage)
{
    makeProject();
    CSiteDirView *browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    // A reference, so that clearing it empties the very list the program writes to.
    QList<QUrl> &opened = m_app.prompt().urlsOpened;
    // The first pass leaves the focus where opening the browser put it; the second moves it to the
    // file list.
    for (bool list : {false, true}) {
        SCOPED_TRACE(list);
        if (list)
            browser->fileView()->setFocus();
        opened.clear();
        ASSERT_TRUE(m_app.command(CSiteDirView::CmdHelp));
        ASSERT_EQ(opened.size(), 1) << qPrintable(m_app.prompt().boxTexts());
        // Compares the end of the path alone, as the folder in front of "html" depends on where
        // the program runs.
        EXPECT_TRUE(opened.first().toLocalFile().endsWith(QLatin1String("/html/view_site.htm")))
            << qPrintable(opened.first().toString());
    }
}

TEST_F(SiteBrowserTest, InsertSiteAsksNameAndRootAndMakesTheFoldersInOneUndoStep)
{
    makeProject();
    // Reads the object list anew on each call, so the same function serves before the command,
    // after it and after undo. The pointers belong to the document and must not be used once undo
    // has taken the object away.
    const auto sites = [this] {
        std::vector<CDictObj *> found;
        for (const auto &obj : m_doc->GetObjList())
            if (obj->typeId() == 142)
                found.push_back(dynamic_cast<CDictObj *>(obj.get()));
        return found;
    };
    const size_t before = sites().size();
    const QString parent = QDir(folder()).filePath(QStringLiteral("webs"));
    // The parent has to exist beforehand; "extra" below it is left for the command to make.
    ASSERT_TRUE(QDir().mkpath(parent));
    // The captured locals stay valid because the dialog runs inside menuCommand. A dialog of
    // another type is rejected, so an unexpected one shows up as a missing site.
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *ask = qobject_cast<CDlgNewSite *>(&dialog);
        if (!ask)
            return int(QDialog::Rejected);
        ask->nameEdit()->setText(QStringLiteral("Extranet"));
        ask->createCheck()->setChecked(true);
        ask->folderEdit()->setText(parent);
        ask->newFolderEdit()->setText(QStringLiteral("extra"));
        ask->OnOK();
        return ask->result();
    }};
    ASSERT_NE(m_app.tree(m_doc), nullptr);
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdNewSite)) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(sites().size(), before + 1) << qPrintable(m_app.prompt().boxTexts());
    // Relies on new objects being added at the end of the document's list.
    CDictObj *site = sites().back();
    EXPECT_EQ(site->GetName(), QStringLiteral("Extranet"));
    const QString root = QDir(parent).filePath(QStringLiteral("extra"));
    // Both sides are cleaned, so doubled or trailing separators make no difference.
    EXPECT_EQ(QDir::cleanPath(site->GetAtrValueText(1106)), QDir::cleanPath(root));
    for (const char *name : {"html_gen", "xml_gen", "img_gen"})
        EXPECT_TRUE(QFileInfo(QDir(root).filePath(QLatin1String(name))).isDir()) << name;

    // A single undo has to take back the site with its name and root; a second step left over
    // would keep the count too high.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(sites().size(), before);
}

// The file list follows its folder: a page written anew (as the HTML
// editor's save and an export write it: a new file renamed over the old),
// one made and one removed show as they are, and the selection stays.
TEST_F(SiteBrowserTest, TheFileListFollowsTheFilesOfItsFolder)
{
    makeProject();
    write(QStringLiteral("a.htm"), QStringLiteral("<html><body>x</body></html>"));
    write(QStringLiteral("gone.htm"), QStringLiteral("<html><body>y</body></html>"));
    CSiteDirView *view = openBrowser();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // The top item stands for the root, so the list shows the files lying directly in it.
    view->tree()->setCurrentItem(view->tree()->topLevelItem(0));
    CSiteFileView *list = view->fileView();
    ASSERT_EQ(column(list, CSiteFileView::ColName),
              (QStringList{QStringLiteral("a.htm"), QStringLiteral("gone.htm")}));
    // Selected before the file is replaced, to show at the end that the selection outlives the new
    // reading.
    list->ApplySelection({QStringLiteral("a.htm")});
    const QString path = QDir(m_root).filePath(QStringLiteral("a.htm"));
    QString error;
    // The old page has 27 bytes and shows 1 kB; 3000 bytes round up to 3 kB. The changed size
    // proves that the row was read again and not merely kept.
    ASSERT_TRUE(SaveHtmlFile(path, QByteArray(3000, 'z'), &error)) << qPrintable(error);
    ASSERT_TRUE(QFile::remove(QDir(m_root).filePath(QStringLiteral("gone.htm"))));
    write(QStringLiteral("new.htm"), QStringLiteral("<html><body>n</body></html>"));

    // Created after the save, so it describes the new file and not the one that was replaced.
    const QFileInfo saved(path);
    // No refresh is asked for, and the list learns of the changes some time later. The condition
    // is therefore repeated until it holds or the time runs out.
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            // Names and size are tested together, since the names may be right while the size is
            // still the old one.
            return column(list, CSiteFileView::ColName)
                       == QStringList{QStringLiteral("a.htm"), QStringLiteral("new.htm")}
                   && column(list, CSiteFileView::ColSize).first() == QStringLiteral("3 kB");
        },
        20000))
        << qPrintable(column(list, CSiteFileView::ColName).join(QLatin1Char(' ')) + QLatin1Char(' ')
                      + column(list, CSiteFileView::ColSize).join(QLatin1Char(' ')));
    EXPECT_EQ(list->topLevelItem(0)->text(CSiteFileView::ColModified),
              QLocale().toString(saved.lastModified().toLocalTime(), QLocale::ShortFormat));
    EXPECT_EQ(list->CollectSelection(false), QStringList{QStringLiteral("a.htm")});
}
