// Pages open in the editor while the program renews the site around them:
// what the user set on a bound diagram picture in the palette outlives
// Update Document; a picture the program writes anew shows anew in every
// view that shows it, the user's unsaved typing and history kept; an export
// leaves a page the user is typing in alone and says so. One process per
// scenario: each pays the web engine's start.
#include "HtmlEditorFixture.h"

#include <CHtmlPPImage.h>
#include <CHtmlPropMF.h>
#include <HtmlModelCommands.h>
#include <HtmlPalettePage.h>

#include <CDlgExp.h>
#include <HtmlDocument.h>
#include <ObjectXml.h>
#include <SiteExport.h>

#include <CDiagObj.h>
#include <CDiagRelRect.h>

#include <DlgItem.h>
#include <OleDate.h>
#include <PathUtil.h>

#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>

namespace {

const int CmdUndo = 57643;
const int CmdSave = 33264;

class HtmlEditorSiteRenewalTest : public HtmlEditorFixture
{
protected:
    // The demonstration site with a page of the folder "html_gen" that
    // shows the diagram's bound picture below a paragraph of the user's.
    void writeChartPage()
    {
        ASSERT_NO_FATAL_FAILURE(openDemoSite());
        const QString group = diagramPictureGroup();
        ASSERT_FALSE(group.isEmpty());
        write(QStringLiteral("html_gen/chart.htm"),
              QStringLiteral("<html><head><title>Chart</title></head><body>\n"
                             "<p id=\"notes\">Notes</p>\n<p id=\"chart\">")
                  + group + QStringLiteral("</p>\n</body></html>\n"));
        m_picture = JoinPath(GetSiteGenFolder(m_doc, m_site, 3),
                             PageBaseName(m_diagram) + QStringLiteral(".gif"));
        ASSERT_TRUE(QFileInfo::exists(m_picture)) << qPrintable(m_picture);
    }
    // The diagram changed after its picture was written: a symbol moved ten
    // inches to the right, so the picture grows.
    void moveASymbolFarRight()
    {
        CDiagRelRect *moved = nullptr;
        for (CDiagRel *symbol : m_diagram->symbols()) {
            if (!moved)
                moved = dynamic_cast<CDiagRelRect *>(symbol);
        }
        ASSERT_NE(moved, nullptr);
        Rect place = moved->m_rect;
        place.left += 7200;
        place.right += 7200;
        ASSERT_EQ(moved->MoveTo(m_doc, place, nullptr), 1);
        set(m_doc, m_diagram, 57, Variant::fromDate(OleDate::now()));
        // Written long ago, to the second the diagram's change is compared
        // with.
        QFile file(m_picture);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0)),
                                     QFileDevice::FileModificationTime));
    }
    // The size of the first picture of the view's page as the surface has it.
    static QSize shownSize(CHtmlEditViewZun2 *view)
    {
        const QVariantList size =
            js(view, QStringLiteral("(function () { var i = document.querySelector('img');"
                                    " return i && i.complete ? [i.naturalWidth, i.naturalHeight]"
                                    " : []; })()"))
                .toList();
        return size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
    }
    static bool showsSize(CHtmlEditViewZun2 *view, const QSize &size)
    {
        return ComposedApp::waitFor([&] { return shownSize(view) == size; }, 20000);
    }
    // Types the text at the end of the paragraph with that id, and waits
    // until the page's tree has it.
    void typeInto(CHtmlEditViewZun2 *view, const QString &id, const QString &text)
    {
        view->GetParentFrame()->ActivateFrame();
        caretIn(view, id);
        QTest::keyClicks(keys(view), text);
        ASSERT_TRUE(
            ComposedApp::waitFor([&] { return textOf(tree(view), id).endsWith(text); }, 20000))
            << focusState(view);
    }

    QString m_picture; // the diagram's picture file
};

TEST_F(HtmlEditorSiteRenewalTest, WhatThePaletteSetOnABoundPictureOutlivesUpdateDocument)
{
    ASSERT_NO_FATAL_FAILURE(writeChartPage());
    CHtmlEditViewZun2 *view = open(QStringLiteral("html_gen/chart.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = tree(view);
    const auto img = [&] { return page->tags(QStringLiteral("img")).value(0); };
    const auto coords = [&] {
        return page->tags(QStringLiteral("area")).value(0).attribute(QStringLiteral("coords"));
    };
    const QString generatedCoords = coords();

    // A press on the picture selects it; the palette shows its page.
    const QVariantList at = js(view, QStringLiteral("(function () { var r = document"
                                                    ".querySelector('img').getBoundingClientRect();"
                                                    " return [r.left + 20, r.top + 20]; })()"))
                                .toList();
    ASSERT_EQ(at.size(), 2);
    QTest::mouseClick(keys(view), Qt::LeftButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
    ASSERT_TRUE(ComposedApp::waitFor([&] {
        return view->selection().type == HtmlEditSelection::Control
               && view->GetSelectedEl().tagName() == QLatin1String("IMG");
    }));
    CHtmlPropMF *palette = CHtmlPropMF::of(m_doc);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return palette && palette->currentPage() == palette->page(CHtmlPropMF::Picture); }));
    HtmlPalettePage *fields = palette->page(CHtmlPropMF::Picture);
    const auto type = [&](int id, const QString &value) {
        auto *edit = GetDlgItemAs<QLineEdit>(fields, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(value);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    type(CHtmlPPImage::IdWidth, QStringLiteral("800"));
    type(CHtmlPPImage::IdHeight, QStringLiteral("336"));
    type(CHtmlPPImage::IdAlt, QStringLiteral("Organisation chart"));
    ASSERT_EQ(img().attribute(QStringLiteral("width")), QStringLiteral("800"));
    ASSERT_EQ(img().attribute(QStringLiteral("alt")), QStringLiteral("Organisation chart"));
    const QString userCoords = coords();
    ASSERT_NE(userCoords, generatedCoords) << "the map follows the size";
    ASSERT_TRUE(m_app.command(CmdSave));
    const QByteArray saved = bytes(QStringLiteral("html_gen/chart.htm"));

    // Nothing changed in the model: Update Document changes nothing, adds
    // no step, and the page saves as it was.
    const int steps = view->undoHistory().size();
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdUpdateDocument));
    EXPECT_EQ(view->undoHistory().size(), steps);
    ASSERT_TRUE(m_app.command(CmdSave));
    EXPECT_EQ(bytes(QStringLiteral("html_gen/chart.htm")), saved);

    // The diagram changed: its picture is renewed; the size the user chose
    // follows it in proportion, the map scaled alike, and the rest stays.
    const QSize before = QImageReader(m_picture).size();
    ASSERT_NO_FATAL_FAILURE(moveASymbolFarRight());
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdUpdateDocument));
    const QSize after = QImageReader(m_picture).size();
    ASSERT_GT(after.width(), before.width()) << "the picture was written anew";
    // The page shows the new picture, then saves.
    ComposedApp::processEvents();
    ASSERT_TRUE(waitReady(view));
    ASSERT_TRUE(m_app.command(CmdSave));
    const std::unique_ptr<HtmlDocument> reread =
        HtmlDocument::fromBytes(bytes(QStringLiteral("html_gen/chart.htm")));
    ASSERT_NE(reread, nullptr);
    const HtmlElement written = reread->tags(QStringLiteral("img")).value(0);
    EXPECT_EQ(written.attribute(QStringLiteral("width")).toInt(),
              std::lround(800.0 * after.width() / before.width()));
    EXPECT_EQ(written.attribute(QStringLiteral("height")).toInt(),
              std::lround(336.0 * after.height() / before.height()));
    EXPECT_EQ(written.attribute(QStringLiteral("alt")), QStringLiteral("Organisation chart"));
    EXPECT_NE(reread->tags(QStringLiteral("area")).value(0).attribute(QStringLiteral("coords")),
              generatedCoords);
}

TEST_F(HtmlEditorSiteRenewalTest, ARenewedPictureShowsAnewInEveryViewWithTheUsersWorkKept)
{
    ASSERT_NO_FATAL_FAILURE(writeChartPage());
    QString relative = m_picture;
    ASSERT_TRUE(MakeRelativePath(&relative, QDir(m_root).filePath(QStringLiteral("html_gen"))));
    write(QStringLiteral("html_gen/copy.htm"),
          QStringLiteral("<html><body><p><img src=\"%1\"></p></body></html>").arg(relative));
    CHtmlEditViewZun2 *chart = open(QStringLiteral("html_gen/chart.htm"));
    ASSERT_NE(chart, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CHtmlEditViewZun2 *copy = open(QStringLiteral("html_gen/copy.htm"));
    ASSERT_NE(copy, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const QSize before = QImageReader(m_picture).size();
    ASSERT_TRUE(showsSize(chart, before));
    ASSERT_TRUE(showsSize(copy, before));

    // Unsaved typing in the chart's page, the caret left after it.
    ASSERT_NO_FATAL_FAILURE(typeInto(chart, QStringLiteral("notes"), QStringLiteral(" kept")));
    const int steps = chart->undoHistory().size();

    ASSERT_NO_FATAL_FAILURE(moveASymbolFarRight());
    chart->GetParentFrame()->ActivateFrame();
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdUpdateDocument));
    const QSize after = QImageReader(m_picture).size();
    ASSERT_GT(after.width(), before.width()) << "the picture was written anew";

    // Both views show the new picture: the one updated and the one that
    // only shows the file.
    EXPECT_TRUE(showsSize(chart, after)) << "shown: " << shownSize(chart).width();
    EXPECT_TRUE(showsSize(copy, after)) << "shown: " << shownSize(copy).width();
    ASSERT_TRUE(waitReady(chart));

    // The typing is still in the page and on the surface, the update one
    // step more in the history, the caret where it was.
    EXPECT_EQ(textOf(tree(chart), QStringLiteral("notes")), QStringLiteral("Notes kept"));
    EXPECT_TRUE(waitJs(chart, QStringLiteral("document.getElementById('notes').textContent"),
                       QStringLiteral("Notes kept")));
    EXPECT_EQ(chart->undoHistory().size(), steps + 1);
    EXPECT_TRUE(chart->isModified());
    EXPECT_TRUE(waitJs(chart,
                       QStringLiteral("(function () { var n = getSelection().anchorNode;"
                                      " while (n && !(n.nodeType === 1 && n.id)) n = n.parentNode;"
                                      " return n ? n.id : ''; })()"),
                       QStringLiteral("notes")));
    EXPECT_FALSE(copy->isModified());

    // Undo takes the update back, then the typing.
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(textOf(tree(chart), QStringLiteral("notes")), QStringLiteral("Notes kept"));
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(textOf(tree(chart), QStringLiteral("notes")), QStringLiteral("Notes"));
}

TEST_F(HtmlEditorSiteRenewalTest, AnExportLeavesAPageTheUserTypesInAndNamesIt)
{
    ASSERT_NO_FATAL_FAILURE(openDemoSite());
    SiteExportRequest first;
    first.doc = m_doc;
    first.site = m_site;
    first.outputFolder = GetSiteGenFolder(m_doc, m_site, 1);
    ASSERT_EQ(ExportHtmlXml(first), 1);
    const QString name = PageBaseName(m_diagram) + QStringLiteral(".htm");
    const QString relative = QStringLiteral("html_gen/") + name;
    // The user's own paragraph in the generated page, saved, then typed on.
    QString text = read(relative);
    const QRegularExpressionMatch body =
        QRegularExpression(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption)
            .match(text);
    ASSERT_TRUE(body.hasMatch()) << qPrintable(text);
    text.insert(body.capturedEnd(), QStringLiteral("<p id=\"own\">Own</p>"));
    ASSERT_TRUE(text.contains(QLatin1String("id=\"own\"")));
    write(relative, text);
    CHtmlEditViewZun2 *view = open(relative);
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_NO_FATAL_FAILURE(typeInto(view, QStringLiteral("own"), QStringLiteral(" words")));
    const QByteArray onDisk = bytes(relative);
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(12, 0));
    const QStringList generated = QDir(QDir(m_root).filePath(QStringLiteral("html_gen")))
                                      .entryList({QStringLiteral("*.htm")}, QDir::Files);
    QString another;
    for (const QString &file : generated) {
        if (another.isEmpty() && file != name)
            another = QDir(m_root).filePath(QStringLiteral("html_gen/") + file);
    }
    ASSERT_FALSE(another.isEmpty());
    {
        QFile file(another);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

    // Export > "HTML Documents" of the whole site, from the menu.
    const QString siteName = m_site->GetName();
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, [siteName](QDialog &dialog) -> int {
        auto *exchange = qobject_cast<CDlgExp *>(&dialog);
        if (!exchange)
            return int(QDialog::Rejected);
        exchange->OnFormatChange(exchange->formatBox()->findText(QStringLiteral("HTML Documents")));
        exchange->OnGenerateHtml();
        auto *sites = qobject_cast<QComboBox *>(GetDlgItem(exchange, CDlgExp::IdSites));
        for (int i = 0; sites && i < sites->count(); ++i) {
            if (sites->itemText(i).startsWith(siteName + QStringLiteral(" (")))
                sites->setCurrentIndex(i);
        }
        if (auto *all = qobject_cast<QRadioButton *>(GetDlgItem(exchange, CDlgExp::IdScopeAll)))
            all->setChecked(true);
        exchange->OnOK();
        return exchange->result();
    })) << qPrintable(m_app.prompt().boxTexts());

    // The rest of the site is renewed; the open page is not written over,
    // and the output bar says so.
    EXPECT_GT(QFileInfo(another).lastModified(), longAgo);
    EXPECT_EQ(bytes(relative), onDisk);
    EXPECT_TRUE(pane().contains(name
                                + QStringLiteral(" is open in the HTML editor and is "
                                                 "not written over")))
        << qPrintable(pane());
    // The editor still has the user's text, on the surface too, unsaved;
    // saving writes it.
    EXPECT_EQ(textOf(tree(view), QStringLiteral("own")), QStringLiteral("Own words"));
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementById('own').textContent"),
                       QStringLiteral("Own words")));
    EXPECT_TRUE(view->isModified());
    view->GetParentFrame()->ActivateFrame();
    ASSERT_TRUE(m_app.command(CmdSave));
    EXPECT_TRUE(read(relative).contains(QLatin1String("Own words")));
}

} // namespace
