// Site documents from the site browser's file list: opening them (the
// program's editor for pages when there is one, the desktop's application
// otherwise), making a new page, and files copied, pasted and dropped.
#include "EditorPagesStandIn.h"
#include "SiteFixture.h"

#include <CDlgNewHtmlDoc.h>
#include <CSiteDirView.h>
#include <CSiteFileView.h>
#include <ClipboardHtml.h>
#include <LinkItemName.h>
#include <SiteItem.h>
#include <SiteTransfer.h>

#include <SiteService.h>

#include <CTreeVw.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QMimeData>
#include <QTreeWidget>

namespace {
// Devices as the test says: folders below "other" lie on another one.
class TwoDevices : public DeviceIds
{
public:
    // Gives 0 for a path that does not exist, 2 for one with "/other" anywhere in it and 1 for the
    // rest. So "other/far.htm" is on device 2 and "pages" on device 1. The match is on plain text:
    // a root folder whose own path contained "/other" would put everything on device 2.
    uint64_t of(const QString &path) const override
    {
        return QFileInfo::exists(path) ? (path.contains(QLatin1String("/other")) ? 2 : 1) : 0;
    }
};

// Tests call showFolder first: it opens the browser, stores the view in m_view and gives the file
// list the focus. select then marks a file, and the command under test goes to the focused list.
class SiteDocumentsTest : public SiteFixture
{
protected:
    // The site browser showing a folder of the site, its file list focused.
    CSiteFileView *showFolder(const QString &relative)
    {
        const QModelIndex item = m_app.treeItem(m_doc, m_site);
        if (!m_app.contextCommand(m_doc, item, CTreeVw::CmdOpenSite))
            return nullptr;
        m_view = CSiteDirView::FindFor(m_doc, m_site);
        // The made-up file name leads GotoDocument to the folder without selecting a file there.
        // The folder name must not be empty: "/none" alone is an absolute path, which
        // QDir::filePath returns as it is, outside the site. The null check comes first and guards
        // the call.
        if (!m_view
            || !m_view->GotoDocument(QDir(m_root).filePath(relative + QStringLiteral("/none")),
                                     false)) {
            // GotoDocument selects the folder even when the file is not there.
        }
        CSiteFileView *list = m_view ? m_view->fileView() : nullptr;
        if (list) {
            list->setFocus();
            // Lets the change of focus take effect before a test sends a command.
            ComposedApp::processEvents();
        }
        return list;
    }
    void select(CSiteFileView *list, const QString &name)
    {
        // The focus is set again each time, because moving about in the tree may have taken it and
        // commands follow the focus.
        list->setFocus();
        list->ApplySelection({name});
    }
    QString path(const QString &relative) const { return QDir(m_root).filePath(relative); }

    // Null until showFolder has run. The pointer is borrowed from the document's views and is not
    // deleted here.
    CSiteDirView *m_view = nullptr;
};

TEST_F(SiteDocumentsTest, PagesOpenInTheEditorAndOtherFilesInTheDesktopsApplication)
{
    makeProject();
    write(QStringLiteral("pages/a.htm"), QStringLiteral("<html></html>"));
    // Written in capitals to show that a page is recognised by its extension whatever the case.
    write(QStringLiteral("pages/B.HTML"), QStringLiteral("<html></html>"));
    write(QStringLiteral("pages/style.css"), QStringLiteral("p {}"));
    CSiteFileView *list = showFolder(QStringLiteral("pages"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->hasFocus()) << "the commands go to the focused pane";

    // Without an editor, every file goes to the desktop.
    select(list, QStringLiteral("a.htm"));
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdOpenDocument));
    // The test application records the addresses instead of starting a desktop program, so they
    // can be counted and compared.
    ASSERT_EQ(m_app.prompt().urlsOpened.size(), 1);
    EXPECT_EQ(m_app.prompt().urlsOpened.first().toLocalFile(), path(QStringLiteral("pages/a.htm")));

    m_app.prompt().urlsOpened.clear();
    // From here to the end of the test there is an editor for pages. The recorded addresses were
    // cleared just before, so that what follows counts from zero.
    EditorPagesStandIn editor;
    list->ApplySelection(
        {QStringLiteral("a.htm"), QStringLiteral("B.HTML"), QStringLiteral("style.css")});
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdOpenDocument));
    // The order in which the pages are opened is left open, so a sorted copy is compared. Capitals
    // sort before small letters, which puts B.HTML first.
    QStringList shown = editor.shown;
    shown.sort();
    EXPECT_EQ(shown, (QStringList{path(QStringLiteral("pages/B.HTML")),
                                  path(QStringLiteral("pages/a.htm"))}));
    // Exactly one: a page shown in the editor must not go to the desktop as well.
    ASSERT_EQ(m_app.prompt().urlsOpened.size(), 1);
    EXPECT_EQ(m_app.prompt().urlsOpened.first().toLocalFile(),
              path(QStringLiteral("pages/style.css")));

    // The pages of a read-only project are the site's files: they open in
    // the editor too.
    editor.shown.clear();
    m_app.prompt().urlsOpened.clear();
    m_doc->setReadOnly(true);
    select(list, QStringLiteral("a.htm"));
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdOpenDocument));
    EXPECT_EQ(editor.shown, QStringList{path(QStringLiteral("pages/a.htm"))});
    // An empty list shows that being read-only does not send the page to the desktop instead.
    EXPECT_TRUE(m_app.prompt().urlsOpened.isEmpty());
}

TEST_F(SiteDocumentsTest, ANewPageTakesTheNextFreeNameAndMustLieInASite)
{
    makeProject();
    for (const char *name : {"pages/Doc1.htm", "pages/Doc2.htm", "pages/Doc3.htm"})
        write(QString::fromLatin1(name), QStringLiteral("<html></html>"));
    // A file where a folder would be needed: the path below it lies in the site, yet the page
    // cannot be written there.
    write(QStringLiteral("pages/blocker"), QStringLiteral("a file, not a folder"));
    CSiteFileView *list = showFolder(QStringLiteral("pages"));
    ASSERT_NE(list, nullptr);

    // Lies in the fixture's folder but not below the site's root, so no site can take it.
    const QString outside = QDir(folder()).filePath(QStringLiteral("elsewhere/x.htm"));
    const QString blocked = path(QStringLiteral("pages/blocker/x.htm"));
    QString proposal;
    QStringList refusals;
    // One dialog is taken through three attempts: outside the site, below the blocker and at last
    // the proposed name. It has to stay usable after each refusal, and its result is what the
    // command goes on with.
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *d = dynamic_cast<CDlgNewHtmlDoc *>(&dialog);
        if (!d)
            return int(QDialog::Rejected);
        // Read before the first change, since the same edit field is overwritten below.
        proposal = d->documentEdit()->text();
        EXPECT_EQ(d->basisCombo()->currentIndex() >= 0, true);
        d->basisCombo()->setCurrentIndex(0); // "Empty Document"
        // Outside every site: refused, the dialog stays.
        for (const QString &target : {outside, blocked}) {
            d->documentEdit()->setText(target);
            d->OnOK();
            // Notes the path itself when the dialog did not accept, so the list compared later
            // names the refused targets in order.
            refusals.append(d->result() == QDialog::Accepted ? QStringLiteral("accepted") : target);
        }
        d->documentEdit()->setText(proposal);
        d->OnOK();
        return d->result();
    }};
    // The file list has the focus, so New asks for a page; with the focus in the folder tree the
    // same command makes a folder.
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdNew));
    // Doc1 to Doc3 are taken, which makes Doc4 the first free name.
    EXPECT_EQ(proposal, path(QStringLiteral("pages/Doc4.htm")));
    EXPECT_EQ(refusals, (QStringList{outside, blocked}));
    const QString boxes = m_app.prompt().boxTexts();
    EXPECT_TRUE(boxes.contains(
        QStringLiteral("This new document could not be placed in a site. Choose the location "
                       "of the new document in an existing site, or create a new site!")))
        << qPrintable(boxes);
    EXPECT_TRUE(boxes.contains(QStringLiteral("Error filecopy: from "))) << qPrintable(boxes);
    // The refusal must also leave nothing on disk.
    EXPECT_FALSE(QFileInfo::exists(outside));

    // The page is made where the user chose, says which program made it, is
    // listed and selected, and opens.
    EXPECT_TRUE(
        read(QStringLiteral("pages/Doc4.htm")).contains(QStringLiteral("Kalvenorium v3.5.0.0")))
        << qPrintable(read(QStringLiteral("pages/Doc4.htm")));
    EXPECT_TRUE(list->CollectSelection(false).contains(QStringLiteral("Doc4.htm")));
    // Asserted first because last() must not be called on an empty list.
    ASSERT_FALSE(m_app.prompt().urlsOpened.isEmpty());
    EXPECT_EQ(m_app.prompt().urlsOpened.last().toLocalFile(),
              path(QStringLiteral("pages/Doc4.htm")));
    // Doc4 exists now, so the next proposal moves on to Doc5.
    EXPECT_EQ(CDlgNewHtmlDoc::ProposedName(path(QStringLiteral("pages"))),
              path(QStringLiteral("pages/Doc5.htm")));
}

TEST_F(SiteDocumentsTest, OneCopiedPageCarriesTheLinkToItsObjectAndItsHtml)
{
    makeProject();
    CDictObj *obj = addObject(m_doc, 2, 7, QStringLiteral("Take order"));
    // The part after the underscore, "DN", has to come back as the suffix when the link is read
    // again below.
    const QString page = PageBaseName(obj) + QStringLiteral("_DN.htm");
    // The title and the entity are there for the HTML check: the head must be left out and "&amp;"
    // must stay as it is written.
    write(QStringLiteral("html_gen/") + page,
          QStringLiteral(
              "<html><head><title>t</title></head><body><p>Orders &amp; more</p></body></html>"));
    write(QStringLiteral("html_gen/other.htm"), QStringLiteral("<html></html>"));
    write(QStringLiteral("index.htm"), QStringLiteral("<html><body>Start</body></html>"));
    write(QStringLiteral("pages/loose.htm"), QStringLiteral("<html><body>Loose</body></html>"));
    CSiteFileView *list = showFolder(QStringLiteral("html_gen"));
    ASSERT_NE(list, nullptr);

    select(list, page);
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdCopy));
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(DroppedPaths(data), QStringList{path(QStringLiteral("html_gen/") + page)});
    ASSERT_TRUE(data->hasFormat(SiteLinkMimeType()));
    const QString name = QString::fromUtf8(data->data(SiteLinkMimeType()));
    SiteItem item;
    // A round trip: the name that the copy put on the clipboard is read back and has to lead to
    // the same site, object and suffix.
    ASSERT_TRUE(ParseSiteItem(m_doc, name, &item, nullptr)) << name.toStdString();
    EXPECT_EQ(item.site, m_site);
    EXPECT_EQ(item.obj, obj);
    EXPECT_EQ(item.suffix, QStringLiteral("DN"));
    // The page itself: its body as HTML, and the block of the Windows format.
    EXPECT_EQ(data->html(), QStringLiteral("<p>Orders &amp; more</p>"));
    EXPECT_TRUE(data->data(ClipboardHtmlFormatName()).startsWith("Version:0.9\r\n"));

    // A page in the site's own folder is named by its file.
    m_view->GotoDocument(path(QStringLiteral("index.htm")), false);
    ComposedApp::processEvents();
    select(m_view->fileView(), QStringLiteral("index.htm"));
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdCopy));
    // Fetched again, because each copy replaces the clipboard's content and the earlier pointer
    // must not be used any more.
    data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(
        ParseSiteItem(m_doc, QString::fromUtf8(data->data(SiteLinkMimeType())), &item, nullptr));
    // The item still held the object of the first page, so a null here also shows that parsing
    // overwrites what was there before.
    EXPECT_EQ(item.obj, nullptr);
    EXPECT_EQ(item.fileName, QStringLiteral("index.htm"));
    EXPECT_EQ(data->html(), QStringLiteral("Start"));

    // A page elsewhere, or two pages: the files alone.
    m_view->GotoDocument(path(QStringLiteral("pages/loose.htm")), false);
    ComposedApp::processEvents();
    select(m_view->fileView(), QStringLiteral("loose.htm"));
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdCopy));
    EXPECT_EQ(DroppedPaths(QApplication::clipboard()->mimeData()),
              QStringList{path(QStringLiteral("pages/loose.htm"))});
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(SiteLinkMimeType()));
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasHtml());
    list = showFolder(QStringLiteral("html_gen"));
    // The first page would carry a link if it were copied alone. It is the second file that makes
    // the link and the HTML go.
    list->ApplySelection({page, QStringLiteral("other.htm")});
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdCopy));
    EXPECT_EQ(DroppedPaths(QApplication::clipboard()->mimeData()).size(), 2);
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(SiteLinkMimeType()));
}

// A page not written yet renders nothing; a file of the site lies in the
// site's folder, never below "html_gen", and never outside the site.
TEST_F(SiteDocumentsTest, SiteItemsRenderTheirPagesFromTheirOwnPlaces)
{
    makeProject();
    CDictObj *obj = addObject(m_doc, 2, 8, QStringLiteral("Ship"));
    // An item names either the page of an object or, with a null object, a file of the site. Here
    // the object is set and both suffix and file name are empty.
    const SiteItem page{m_site, obj, QString(), QString()};
    // The caller owns what is returned, so it is wrapped at once and freed even if the check
    // fails.
    EXPECT_EQ(std::unique_ptr<QMimeData>(RenderSiteItem(m_doc, page)), nullptr);
    // The same item is rendered again after its page has been written, so the first failure must
    // not be remembered. With an empty suffix the file name is the base name and ".htm", without
    // an underscore.
    write(QStringLiteral("html_gen/") + PageBaseName(obj) + QStringLiteral(".htm"),
          QStringLiteral("<html><body>Ship it</body></html>"));
    const std::unique_ptr<QMimeData> rendered(RenderSiteItem(m_doc, page));
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(rendered->html(), QStringLiteral("Ship it"));

    const SiteItem file{m_site, nullptr, QString(), QStringLiteral("index.htm")};
    // Made absolute before the comparison, so the form in which the path is returned does not
    // matter.
    EXPECT_EQ(QFileInfo(SiteItemPagePath(m_doc, file)).absoluteFilePath(),
              path(QStringLiteral("index.htm")));
    // "../x.htm" would lie in the folder above the root; the answer is an empty path and not a
    // corrected one.
    EXPECT_EQ(SiteItemPagePath(m_doc, {m_site, nullptr, QString(), QStringLiteral("../x.htm")}),
              QString());
}

TEST_F(SiteDocumentsTest, DropsCopyWithCtrlOrAcrossDevicesAndMoveOtherwise)
{
    makeProject();
    write(QStringLiteral("in/keep.htm"), QStringLiteral("<html></html>"));
    write(QStringLiteral("in/move.htm"), QStringLiteral("<html></html>"));
    write(QStringLiteral("other/far.htm"), QStringLiteral("<html></html>"));
    CSiteFileView *list = showFolder(QStringLiteral("pages"));
    ASSERT_NE(list, nullptr);
    // The browser is already open when the folder is made, so the list is led there once more. The
    // drops below land in whatever folder the list shows, which is why that is asserted.
    QDir(m_root).mkpath(QStringLiteral("pages"));
    m_view->GotoDocument(path(QStringLiteral("pages/x")), false);
    ASSERT_EQ(list->folder(), path(QStringLiteral("pages")));

    // Plays a whole drag onto the list and returns the action the drop ended with. The drop is
    // sent even after a refused move, so a refusal has to show in the drop event itself.
    const auto drop = [list](const QStringList &paths, Qt::KeyboardModifiers keys) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls.append(QUrl::fromLocalFile(p));
        data.setUrls(urls);
        const QPoint at = list->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(list->viewport(), &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                           keys);
        QApplication::sendEvent(list->viewport(), &dropped);
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    };
    EXPECT_EQ(drop({path(QStringLiteral("in/keep.htm"))}, Qt::ControlModifier), Qt::CopyAction);
    // A copy leaves the source where it is; the test uses this file again further down.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("in/keep.htm"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("pages/keep.htm"))));
    EXPECT_EQ(drop({path(QStringLiteral("in/move.htm"))}, Qt::NoModifier), Qt::MoveAction);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("in/move.htm"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("pages/move.htm"))));
    // Checked without waiting or processing events, so the drop itself has to bring the list up to
    // date.
    EXPECT_TRUE(list->findItems(QStringLiteral("move.htm"), Qt::MatchExactly).size() == 1)
        << "listed at once";
    // A path that is gone: nothing at all.
    EXPECT_EQ(drop({path(QStringLiteral("in/keep.htm")), path(QStringLiteral("in/gone.htm"))},
                   Qt::NoModifier),
              Qt::IgnoreAction);
    // This file does exist, yet it must not be moved either: one missing path refuses the whole
    // drop and not just its own part.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("in/keep.htm"))));

    // From another device a drop copies, Ctrl or not.
    const TwoDevices devices;
    // The source is on device 2 and the target on device 1; they differ, so the result is a copy
    // although no key asks for it.
    EXPECT_EQ(DropEffectFor({path(QStringLiteral("other/far.htm"))}, path(QStringLiteral("pages")),
                            false, devices),
              int(DropCopy));
    // Source and target are both on device 1, so the file is moved.
    EXPECT_EQ(DropEffectFor({path(QStringLiteral("in/keep.htm"))}, path(QStringLiteral("pages")),
                            false, devices),
              int(DropMove));
    // Repeats the rule through the list itself. The folders of the test lie together on disk, so
    // the second device has to be supplied.
    list->setDeviceIds(&devices);
    EXPECT_EQ(drop({path(QStringLiteral("other/far.htm"))}, Qt::NoModifier), Qt::CopyAction);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("other/far.htm"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("pages/far.htm"))));
}
} // namespace

namespace {
TEST_F(SiteDocumentsTest, FilesArePastedRenamedAndDeletedInTheList)
{
    makeProject();
    write(QStringLiteral("pages/a.htm"), QStringLiteral("<html>a</html>"));
    write(QStringLiteral("pages/b.htm"), QStringLiteral("<html>b</html>"));
    QDir(m_root).mkpath(QStringLiteral("copies"));
    CSiteFileView *list = showFolder(QStringLiteral("pages"));
    ASSERT_NE(list, nullptr);

    // Copy, then paste into the same folder: a copy under a new name.
    select(list, QStringLiteral("a.htm"));
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdCopy));
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdPaste));
    // Two pages and the copy. Its name is not compared, just that it did not replace the original.
    EXPECT_EQ(QDir(path(QStringLiteral("pages"))).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(list->topLevelItemCount(), 3) << "listed at once";
    // And into another folder, chosen in the tree.
    m_view->GotoDocument(path(QStringLiteral("copies/a.htm")),
                         false); // not there yet: the folder alone
    list->setFocus();
    ASSERT_EQ(list->folder(), path(QStringLiteral("copies")));
    // The clipboard still holds the page from the copy above, so a paste must not use it up. Here
    // the name is free and is kept.
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdPaste));
    EXPECT_EQ(read(QStringLiteral("copies/a.htm")), QStringLiteral("<html>a</html>"));

    // Renaming: one row at a time, never over another file.
    m_view->GotoDocument(path(QStringLiteral("pages/b.htm")), false);
    list->setFocus();
    list->ApplySelection({QStringLiteral("a.htm"), QStringLiteral("b.htm")});
    // Starts the edit on the current row while two rows are selected; the number of selected rows
    // is what decides.
    list->editItem(list->currentItem(), CSiteFileView::ColName);
    EXPECT_EQ(list->viewport()->findChild<QLineEdit *>(), nullptr) << "two rows: refused";
    list->ApplySelection({QStringLiteral("b.htm")});
    list->editItem(list->currentItem(), CSiteFileView::ColName);
    // Looked up after the edit has started, since the field does not exist before that.
    auto *edit = list->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("c.htm"));
    QTest::keyClick(edit, Qt::Key_Return);
    ComposedApp::processEvents();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("pages/c.htm"))));
    // With the old name gone as well, this is a rename and not a copy.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("pages/b.htm"))));

    // Delete: to the trash, and the row goes.
    list->ApplySelection({QStringLiteral("c.htm")});
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdDelete));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("pages/c.htm"))));
    EXPECT_TRUE(list->findItems(QStringLiteral("c.htm"), Qt::MatchExactly).isEmpty());
    // Not while the editor holds the page.
    EditorPagesStandIn editor({path(QStringLiteral("pages/a.htm"))});
    list->ApplySelection({QStringLiteral("a.htm")});
    EXPECT_FALSE(m_app.isEnabled(CSiteDirView::CmdDelete));
    // The browser opened at the start is still there, and as long as it is the service must refuse
    // to remove the site.
    EXPECT_FALSE(SiteService::installed()->CanRemoveSite(m_doc, m_site)) << "its browser is open";
}
} // namespace
