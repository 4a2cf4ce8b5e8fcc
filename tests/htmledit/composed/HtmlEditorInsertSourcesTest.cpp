// Where Insert Object-data takes its objects from, as the user meets it: an
// object picked with "Select Object", the rows of the project's object
// list, and the choices of the last insertion offered again in the same
// project only. Also the status-bar prompts of the model-data commands.
#include "HtmlEditorFixture.h"

#include <CDlgInsObjData.h>
#include <HtmlEditLinks.h>
#include <HtmlModelCommands.h>

#include <CDlgSelCriteria.h>
#include <CDlgSelObj.h>
#include <CRelListCtrl.h>

#include <CMainFrame.h>

#include <HtmlDocument.h>
#include <SiteService.h>

#include <CommandId.h>
#include <DlgItem.h>
#include <MenuBuilder.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

namespace {

class HtmlEditorInsertSourcesTest : public HtmlEditorFixture
{
protected:
    void caretIn(CHtmlEditViewZun2 *view, const QString &id)
    {
        view->GetParentFrame()->ActivateFrame();
        caretAtEnd(view, id);
        ASSERT_TRUE(ComposedApp::waitFor(
            [&] { return view->GetSelectedEl().attribute(QStringLiteral("id")) == id; }, 20000));
    }
    static QAbstractButton *button(QDialog &dialog, int id)
    {
        return qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, id));
    }
    // Insert Object-data at the caret, the dialog answered by `answer`.
    bool insert(const std::function<int(CDlgInsObjData &)> &answer)
    {
        m_app.prompt().dialogAnswers = {
            [answer](QDialog &dialog) { return answer(static_cast<CDlgInsObjData &>(dialog)); }};
        return m_app.menuCommand(HtmlModelCommands::CmdInsertModelData);
    }
    static int ok(CDlgInsObjData &dialog)
    {
        dialog.OnOK();
        return dialog.result();
    }
};

} // namespace

TEST_F(HtmlEditorInsertSourcesTest, ObjectsArePickedOrListedAndTheChoicesStayWithTheProject)
{
    makeProject();
    addObject(m_doc, 2, 11, QStringLiteral("Item one"));
    addObject(m_doc, 2, 12, QStringLiteral("Item two"));
    // A name with an ampersand and angle brackets, as users write them.
    CDictObj *picked = addObject(m_doc, 2, 13, QStringLiteral("Picked & <kept>"));
    write(QStringLiteral("page.htm"),
          QStringLiteral("<html><body><p id=\"here\">Here</p><p><img id=\"chart\" "
                         "name=\"ZUN_Chart\" src=\"chart.gif\" width=\"60\" "
                         "height=\"40\"></p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("page.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = view->document(view->topPath());
    caretIn(view, QStringLiteral("here"));

    // Without an object list its source can't be chosen; "Select Object"
    // picks the object, which a list of one then shows with a heading.
    ASSERT_TRUE(insert([&](CDlgInsObjData &dialog) {
        EXPECT_FALSE(button(dialog, CDlgInsObjData::IdSourceList)->isEnabled());
        m_app.prompt().dialogAnswers.prepend([&](QDialog &d) {
            CRelListCtrl *list = static_cast<CDlgSelObj &>(d).list();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                if (list->elementOf(list->topLevelItem(i)) == picked) {
                    list->setCurrentItem(list->topLevelItem(i));
                    list->topLevelItem(i)->setSelected(true);
                    Q_EMIT list->itemClicked(list->topLevelItem(i), 0);
                }
            }
            d.accept();
            return d.result();
        });
        button(dialog, CDlgInsObjData::IdSelectObject)->click();
        EXPECT_TRUE(button(dialog, CDlgInsObjData::IdSourceSelected)->isChecked());
        // Its name reads as it stands: no "&" taken for a shortcut, nothing
        // escaped in the attribute box.
        QString shown = picked->GetDisplayName(4);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        EXPECT_EQ(button(dialog, CDlgInsObjData::IdSourceSelected)->text(),
                  QStringLiteral("Selected object (%1)").arg(shown));
        auto *values = qobject_cast<QComboBox *>(GetDlgItem(&dialog, CDlgInsObjData::IdAttribute));
        EXPECT_NE(values, nullptr);
        QStringList entries;
        for (int i = 0; values && i < values->count(); ++i)
            entries.append(values->itemText(i));
        EXPECT_TRUE(entries.join('\n').contains(QStringLiteral(" - Picked & <kept>")))
            << qPrintable(entries.join('\n'));
        EXPECT_FALSE(entries.join('\n').contains(QStringLiteral("&amp;")))
            << qPrintable(entries.join('\n'));
        button(dialog, CDlgInsObjData::IdList)->click();
        button(dialog, CDlgInsObjData::IdHeading)->click();
        return ok(dialog);
    }));
    EXPECT_TRUE(m_app.prompt().dialogsRun.contains(QStringLiteral("CDlgSelObj")))
        << qPrintable(m_app.prompt().dialogsRun.join(QLatin1Char(' ')));
    EXPECT_TRUE(page->toBytes().contains("Picked &amp; &lt;kept")) << page->toBytes().constData();
    EXPECT_EQ(view->undoHistory().size(), 1);

    // The project's object list: its rows are the source, in their order;
    // the heading chosen before is offered again.
    m_app.tree(m_doc)->GetParentFrame()->ActivateFrame();
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        qobject_cast<QLineEdit *>(GetDlgItem(&dialog, CDlgSelCriteria::IdSearch))
            ->setText(QStringLiteral("Item*"));
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.command(CommandId::EditFind));
    caretIn(view, QStringLiteral("here"));
    const QByteArray before = page->toBytes();
    ASSERT_TRUE(insert([&](CDlgInsObjData &dialog) {
        EXPECT_TRUE(button(dialog, CDlgInsObjData::IdHeading)->isChecked());
        QAbstractButton *list = button(dialog, CDlgInsObjData::IdSourceList);
        EXPECT_TRUE(list->isEnabled());
        list->click();
        EXPECT_FALSE(button(dialog, CDlgInsObjData::IdAllData)->isEnabled());
        EXPECT_TRUE(button(dialog, CDlgInsObjData::IdList)->isChecked());
        return ok(dialog);
    }));
    const QByteArray after = page->toBytes();
    const qsizetype one = after.indexOf("Item one");
    EXPECT_GE(one, 0) << after.constData();
    EXPECT_GT(after.indexOf("Item two"), one);
    EXPECT_EQ(after.count("Picked"), before.count("Picked"));
    EXPECT_EQ(view->undoHistory().size(), 2);

    // Another project starts from the defaults and has no object list.
    CProjDoc *other = newProject(QStringLiteral("Other"));
    ASSERT_NE(other, nullptr);
    const QString otherRoot = QDir(folder()).filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(otherRoot));
    CDictObj *otherSite = addObject(other, 142, 91, QStringLiteral("Extranet"));
    set(other, otherSite, 1106, Variant::fromString(otherRoot));
    {
        QFile file(QDir(otherRoot).filePath(QStringLiteral("q.htm")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p id=\"there\">There</p></body></html>");
    }
    SiteService::installed()->OpenSiteDocument(other, otherSite, otherRoot, QString(),
                                               QStringLiteral("q.htm"));
    CHtmlEditViewZun2 *second = CHtmlEditViewZun2::FindHtmlEditView(
        other, otherSite, QDir(otherRoot).filePath(QStringLiteral("q.htm")));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(waitReady(second));
    caretIn(second, QStringLiteral("there"));
    bool asked = false;
    insert([&](CDlgInsObjData &dialog) {
        asked = true;
        EXPECT_FALSE(button(dialog, CDlgInsObjData::IdHeading)->isChecked());
        EXPECT_FALSE(button(dialog, CDlgInsObjData::IdSourceList)->isEnabled());
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(asked);
    // The first project still has its own.
    caretIn(view, QStringLiteral("here"));
    asked = false;
    insert([&](CDlgInsObjData &dialog) {
        asked = true;
        EXPECT_TRUE(button(dialog, CDlgInsObjData::IdHeading)->isChecked());
        EXPECT_TRUE(button(dialog, CDlgInsObjData::IdList)->isChecked());
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(asked);

    // The prompts of the model-data commands in the status bar: Update
    // Diagram's from the menu over a diagram picture, right-clicked.
    auto *frame = qobject_cast<CMainFrame *>(m_app.frame());
    ASSERT_NE(frame, nullptr);
    view->GetParentFrame()->ActivateFrame();
    const QVariantList box =
        js(view, QStringLiteral("(function () { var r = document.getElementById('chart')"
                                ".getBoundingClientRect(); return [r.left + r.width / 2,"
                                " r.top + r.height / 2]; })()"))
            .toList();
    ASSERT_EQ(box.size(), 2);
    const QPoint point(int(box[0].toDouble()), int(box[1].toDouble()));
    QTest::mouseClick(keys(view), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return view->GetSelectedEl().attribute(QStringLiteral("id")) == "chart"; }, 20000));
    QTest::mousePress(keys(view), Qt::RightButton, Qt::NoModifier, point);
    QTest::mouseRelease(keys(view), Qt::RightButton, Qt::NoModifier, point, 50);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return view->links()->shownMenu() && view->links()->shownMenu()->isVisible(); },
        20000));
    QMenu *menu = view->links()->shownMenu();
    QAction *diagram = MenuBuilder::findCommandAction(menu->actions(), 33330);
    ASSERT_NE(diagram, nullptr);
    EXPECT_TRUE(diagram->isEnabled());
    menu->setActiveAction(diagram);
    EXPECT_EQ(frame->messageText(),
              QStringLiteral("Create a new Picture and Map from the diagram"));
    menu->close();

    // Update Document's from the menu bar.
    QAction *extra = nullptr;
    QAction *update = nullptr;
    for (QAction *top : frame->menuBar()->actions()) {
        QAction *found = top->menu() && !update
                             ? MenuBuilder::findCommandAction(top->menu()->actions(), 33331)
                             : nullptr;
        if (found) {
            extra = top;
            update = found;
        }
    }
    ASSERT_NE(update, nullptr);
    // The menu opened from the menu bar, the pointer on the item.
    frame->menuBar()->setActiveAction(extra);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return extra->menu()->isVisible(); }));
    extra->menu()->setActiveAction(update);
    EXPECT_EQ(frame->messageText(),
              QStringLiteral("Update all references to Kalvenorium-objects in the Document"));
    extra->menu()->close();
}
