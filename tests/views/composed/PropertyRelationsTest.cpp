// The relations and products pages of the property window on a small
// project of its own: three activities, two flows from the first, products
// added from the pages themselves.
#include "ComposedApp.h"

#include <CListBoxNot.h>
#include <CPropPagePrd.h>
#include <CPropPageRel.h>
#include <CPropPageTxt.h>
#include <CPropVw2.h>
#include <CTreeVw.h>

#include <CDlgNewHtmlDoc.h>

#include <CDlgRelType.h>
#include <CDlgSelObj.h>
#include <CRelListCtrl.h>

#include <ChildFrame.h>

#include <AtrId.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
constexpr int32_t ActivityType = 2;
constexpr int32_t FlowRelType = 56;
constexpr int32_t PositionType = 1;
constexpr int32_t PersonType = 4;

// The texts from top to bottom, so that comparing them also checks the order of headings and
// entries.
QStringList lines(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Each test starts with the activity Order and its flows to Pack and Bill. Dialogs are answered
// from two places: a test's dialogAnswers serve the dialogs in the order they open, and those left
// over go to the handler set in SetUp, which takes names from m_names. A test therefore queues its
// names before the click that asks for them.
class PropertyRelationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        // Every name the program asks for comes from the queue, typed as a
        // new object's name where an existing one could be picked.
        m_app.prompt().dialogs = [this](QDialog &dialog) {
            // An empty queue cancels the dialog; tests rely on this to play a user who gives no
            // name.
            if (m_names.isEmpty())
                return int(QDialog::Rejected);
            if (auto *select = qobject_cast<CDlgSelObj *>(&dialog)) {
                // The typed keys replace the selected text, so a name already in the field does
                // not get mixed into the new one.
                select->nameEdit()->selectAll();
                QTest::keyClicks(select->nameEdit(), m_names.takeFirst());
                // The button is clicked so that the dialog's own handling of OK runs, and result()
                // then tells whether it accepted.
                select->buttons()->button(QDialogButtonBox::Ok)->click();
                return select->result();
            }
            auto *input = qobject_cast<QInputDialog *>(&dialog);
            if (!input)
                return int(QDialog::Rejected);
            input->setTextValue(m_names.takeFirst());
            return int(QDialog::Accepted);
        };
        m_doc = m_app.newProject(QStringLiteral("Flows"));
        ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
        auto *flowType = dynamic_cast<CDictRelType *>(FindObjTypeById(FlowRelType));
        ASSERT_NE(flowType, nullptr);
        const int32_t trx = m_doc->BeginUndoTrx();
        m_names = {QStringLiteral("Order"), QStringLiteral("Pack"), QStringLiteral("Bill")};
        // Each call takes one name from the queue, so the order here must match the names above:
        // Order, Pack, Bill.
        for (CDictObj **made : {&m_order, &m_pack, &m_bill})
            *made = PromptNewDictObj(m_doc, false, nullptr, FindObjTypeById(ActivityType));
        ASSERT_TRUE(m_order && m_pack && m_bill);
        // Both flows start at Order, which makes them outgoing on its relations page and incoming
        // for Pack and Bill. Nothing in the fixture deletes them.
        m_toPack = new CDictRel(m_doc, flowType, nullptr, m_order, m_pack);
        m_toBill = new CDictRel(m_doc, flowType, nullptr, m_order, m_bill);
        m_doc->EndUndoTrx(trx);
        ASSERT_NE(m_toPack->m_intermediate, nullptr);
    }

    // Opens the property window through the tree's context command, as a user would. Gives null
    // when the object has no tree item, the command is refused or the view is of another class, so
    // callers check the result first.
    CPropVw2 *openProperties(CObj *obj)
    {
        const QModelIndex item = m_app.treeItem(m_doc, obj);
        if (!item.isValid() || !m_app.contextCommand(m_doc, item, CTreeVw::CmdProperties))
            return nullptr;
        ComposedApp::processEvents();
        return qobject_cast<CPropVw2 *>(m_doc->propertyView());
    }

    // Makes the page current and lets pending events run before a test reads its lists.
    static CPropPageRel *relationsPage(CPropVw2 *view)
    {
        view->sheet()->setCurrentWidget(view->relationsPage());
        ComposedApp::processEvents();
        return view->relationsPage();
    }

    // Edit / Create of the descriptions page's first row, the new document
    // dialog answered with OK; the path that dialog made.
    QString createFirstDescription(CPropPageTxt *page)
    {
        QString made;
        // The answer refers to locals of this function, which holds because the dialog runs within
        // the click below. If another dialog comes up, the path stays empty and the caller's
        // comparison has nothing to match.
        m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
            auto *create = qobject_cast<CDlgNewHtmlDoc *>(&dialog);
            if (!create)
                return int(QDialog::Rejected);
            create->OnOK();
            made = create->documentPath();
            return create->result();
        }};
        // EXPECT is used here since the fatal ASSERT forms cannot stand in a function that returns
        // a value.
        EXPECT_TRUE(page->button(0)->isEnabled());
        page->button(0)->click();
        ComposedApp::processEvents();
        EXPECT_TRUE(m_app.prompt().dialogsRun.contains(QStringLiteral("CDlgNewHtmlDoc")))
            << qPrintable(m_app.prompt().dialogsRun.join(QLatin1Char(' ')));
        return made;
    }

    // Tests look a relation's row up because they do not count on the order of the list. The
    // result is -1 when the relation is not listed, and as a current row -1 means that nothing is
    // selected.
    static int rowOf(CPropPageRel *page, const CDictRel *rel)
    {
        for (int row = 0; row < page->relationList()->count(); ++row) {
            if (page->relationAt(row) == rel)
                return row;
        }
        return -1;
    }

    ComposedApp m_app;
    QStringList m_names;
    CProjDoc *m_doc = nullptr;
    CDictObj *m_order = nullptr;
    CDictObj *m_pack = nullptr;
    CDictObj *m_bill = nullptr;
    CDictRel *m_toPack = nullptr;
    CDictRel *m_toBill = nullptr;
};

// Without a selected flow the products stand under one common label and show a single "(none)".
// Once a flow is selected the list splits into two headings, each with its own "(none)", which
// makes four lines.
TEST_F(PropertyRelationsTest, FlowsWithoutProductsShowNoneUnderEachHeading)
{
    CPropVw2 *view = openProperties(m_order);
    ASSERT_NE(view, nullptr);
    ASSERT_GE(view->sheet()->indexOf(view->relationsPage()), 0);
    CPropPageRel *page = relationsPage(view);

    // Both flows, each with the activity at its other end.
    ASSERT_EQ(page->relationList()->count(), 2);
    EXPECT_EQ(page->otherList()->count(), 2);
    EXPECT_EQ(page->otherEndAt(rowOf(page, m_toPack)), m_pack);
    EXPECT_EQ(lines(page->productList()), QStringList{QStringLiteral("(none)")});
    EXPECT_EQ(page->productsLabel()->text(), QStringLiteral("Products in all flows"));

    // A row chosen on the right selects its relation on the left.
    const int row = rowOf(page, m_toPack);
    page->otherList()->setCurrentRow(row);
    EXPECT_EQ(page->relationList()->currentRow(), row);
    EXPECT_EQ(page->productsLabel()->text(), QStringLiteral("Products"));
    EXPECT_EQ(lines(page->productList()),
              (QStringList{QStringLiteral("-> in selected flow"), QStringLiteral("(none)"),
                           QStringLiteral("-> in other flows"), QStringLiteral("(none)")}));
    // Header and "(none)" lines stand for nothing.
    for (int i = 0; i < page->productList()->count(); ++i)
        EXPECT_EQ(page->productRelationAt(i), nullptr);

    // "-> Properties" shows the element of the list used last: the other end.
    page->button(CPropPageRel::IdProperties)->click();
    // The right list was touched last, so the activity Pack is shown; had it been the left one,
    // the flow itself would be, as the products page test relies on.
    EXPECT_EQ(view->shownElement(), m_pack);
}

// The same product is looked at from both flows: it stands under the first heading while its own
// flow is selected and under the second while the other flow is.
TEST_F(PropertyRelationsTest, AProductAddedToTheSelectedFlowIsListedUnderIt)
{
    CPropVw2 *view = openProperties(m_order);
    ASSERT_NE(view, nullptr);
    CPropPageRel *page = relationsPage(view);
    page->relationList()->setCurrentRow(rowOf(page, m_toPack));
    // The "(none)" under the selected flow, then Add.
    page->productList()->setCurrentRow(1);
    // Row 0 is the heading and row 1 its "(none)". Choosing that row makes the products list the
    // one used last, so Add makes a product for the selected flow and not a new relation.
    ASSERT_TRUE(page->button(CPropPageRel::IdAdd)->isEnabled());
    // One name is enough, as no relation type is asked for here; the fixture's handler would
    // reject such a dialog.
    m_names = {QStringLiteral("Parcel")};
    page->button(CPropPageRel::IdAdd)->click();

    // The row is looked up and selected again, so the check does not depend on what Add did to the
    // selection.
    page->relationList()->setCurrentRow(rowOf(page, m_toPack));
    EXPECT_EQ(lines(page->productList()),
              (QStringList{QStringLiteral("-> in selected flow"), QStringLiteral("Parcel"),
                           QStringLiteral("-> in other flows"), QStringLiteral("(none)")}));
    page->relationList()->setCurrentRow(rowOf(page, m_toBill));
    EXPECT_EQ(lines(page->productList()),
              (QStringList{QStringLiteral("-> in selected flow"), QStringLiteral("(none)"),
                           QStringLiteral("-> in other flows"), QStringLiteral("Parcel")}));

    // One step: Undo takes the product and its relation back.
    ASSERT_TRUE(m_doc->OnEditUndo());
    int products = 0;
    // Counted in the document itself, so a product that merely vanished from the page would still
    // be found.
    for (const auto &obj : m_doc->GetObjList())
        products += obj->typeId() == 35 ? 1 : 0;
    EXPECT_EQ(products, 0);
    // Pending events run first, so that the page has caught up with the Undo before its list is
    // read.
    ComposedApp::processEvents();
    EXPECT_FALSE(lines(page->productList()).contains(QStringLiteral("Parcel")));
    // No row may still answer with the relation that Undo took back.
    for (int i = 0; i < page->productList()->count(); ++i)
        EXPECT_EQ(page->productRelationAt(i), nullptr);
}

TEST_F(PropertyRelationsTest, AddJoinsTheElementToANewObjectByTheChosenRelationType)
{
    CPropVw2 *view = openProperties(m_bill);
    ASSERT_NE(view, nullptr);
    CPropPageRel *page = relationsPage(view);
    // Bill already has its incoming flow from Order, so the new relation is measured against this
    // count and not against zero.
    const int before = page->relationList()->count();
    QString chosenText;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *types = qobject_cast<CDlgRelType *>(&dialog);
        if (!types)
            return int(QDialog::Rejected);
        // The first relation to a new object that the element starts.
        for (int i = 0; i < types->outgoingCount(); ++i) {
            // The outgoing relations come first in the list, so the indexes below outgoingCount
            // are those the element starts. That is why Bill must be the source of the new
            // relation further down.
            QTreeWidgetItem *item = types->list()->topLevelItem(i);
            if (item->text(0).contains(QStringLiteral("<NewOrExisting-"))) {
                types->list()->setCurrentItem(item);
                chosenText = item->text(0);
                break;
            }
        }
        // The dialog is accepted even if no entry matched; chosenText is then still empty and
        // stops the test after the click.
        types->accept();
        return types->result();
    }};
    m_names = {QStringLiteral("Ship")};
    ASSERT_TRUE(page->button(CPropPageRel::IdAdd)->isEnabled());
    page->button(CPropPageRel::IdAdd)->click();
    ASSERT_FALSE(chosenText.isEmpty());
    ASSERT_EQ(page->relationList()->count(), before + 1) << qPrintable(chosenText);
    // Add leaves the new relation as the current row, so its two ends can be read from there.
    const int row = page->relationList()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(page->relationAt(row)->m_source, m_bill);
    EXPECT_EQ(page->otherList()->item(row)->text(), QStringLiteral("Ship"));

    // Cancelled at the name: nothing is left behind.
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        // Only the relation type is answered here. "Ship" was the last name in the queue, so the
        // dialog that asks for the name is cancelled by the fixture's handler.
        auto *types = qobject_cast<CDlgRelType *>(&dialog);
        types->list()->setCurrentItem(types->list()->topLevelItem(0));
        types->accept();
        return types->result();
    }};
    // Relations are in this list as well as objects, so an equal size means that neither half of
    // the step has stayed.
    const size_t objects = m_doc->GetObjList().size();
    page->button(CPropPageRel::IdAdd)->click();
    EXPECT_EQ(m_doc->GetObjList().size(), objects);
}

TEST_F(PropertyRelationsTest, AddOffersTheExistingObjectsOfTheOtherEnd)
{
    // A person and a position that exist already: the person is put into
    // the position from her relations page, and no second position is made.
    const int32_t trx = m_doc->BeginUndoTrx();
    auto *anna = new CDictObj(m_doc, FindObjTypeById(PersonType), QStringLiteral("Anna Berg"));
    auto *baker = new CDictObj(m_doc, FindObjTypeById(PositionType), QStringLiteral("Baker"));
    new CDictObj(m_doc, FindObjTypeById(PositionType), QStringLiteral("Seller"));
    m_doc->EndUndoTrx(trx);
    CPropVw2 *view = openProperties(anna);
    ASSERT_NE(view, nullptr);
    CPropPageRel *page = relationsPage(view);
    QString chosenText;
    QStringList offered;
    // Two answers for the two dialogs in the order they open: first the relation type, then the
    // object at its other end.
    m_app.prompt().dialogAnswers = {
        [&](QDialog &dialog) {
            auto *types = qobject_cast<CDlgRelType *>(&dialog);
            if (!types)
                return int(QDialog::Rejected);
            // The whole list is searched, outgoing and incoming entries alike, so the direction of
            // the new relation is left open here and both directions are accepted below.
            for (int i = 0; i < types->list()->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = types->list()->topLevelItem(i);
                if (item->text(0).contains(QStringLiteral("<NewOrExisting-Position>"))) {
                    types->list()->setCurrentItem(item);
                    chosenText = item->text(0);
                    break;
                }
            }
            types->accept();
            return types->result();
        },
        [&](QDialog &dialog) {
            auto *select = qobject_cast<CDlgSelObj *>(&dialog);
            if (!select)
                return int(QDialog::Rejected);
            // The positions of the project, picked from the list.
            CRelListCtrl *list = select->list();
            QTreeWidgetItem *picked = nullptr;
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = list->topLevelItem(i);
                const CObj *element = list->elementOf(item);
                // A row without an element adds an empty name, which makes the comparison with the
                // two expected positions fail.
                offered.append(element ? element->GetName() : QString());
                if (element == baker)
                    picked = item;
            }
            if (!picked)
                return int(QDialog::Rejected);
            // Selecting an item in code sends no itemClicked, so the signal is emitted by hand
            // after the item has been made current and selected.
            list->setCurrentItem(picked);
            picked->setSelected(true);
            Q_EMIT list->itemClicked(picked, 0);
            select->buttons()->button(QDialogButtonBox::Ok)->click();
            return select->result();
        }};
    const size_t objects = m_doc->GetObjList().size();
    ASSERT_TRUE(page->button(CPropPageRel::IdAdd)->isEnabled());
    page->button(CPropPageRel::IdAdd)->click();
    ASSERT_FALSE(chosenText.isEmpty());
    // Sorted because the order of the list is not what is tested. Anna is a person and must not be
    // among the names offered.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Baker"), QStringLiteral("Seller")}));
    // One relation between the two, nothing else.
    EXPECT_EQ(m_doc->GetObjList().size(), objects + 1) << qPrintable(m_app.prompt().boxTexts());
    // With exactly one relation over both lists, one of them is empty and front() on the other is
    // valid.
    ASSERT_EQ(anna->m_outgoing.size() + anna->m_incoming.size(), 1u);
    const CDictRel *fills =
        anna->m_outgoing.empty() ? anna->m_incoming.front() : anna->m_outgoing.front();
    EXPECT_TRUE((fills->m_source == anna && fills->m_target == baker)
                || (fills->m_source == baker && fills->m_target == anna));
    const int row = page->relationList()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(page->otherList()->item(row)->text(), QStringLiteral("Baker"));
}

// The class names of the dialogs are collected, so the test also fails if the relation goes
// without a question or if more than one dialog comes up.
TEST_F(PropertyRelationsTest, DeleteTakesTheSelectedRelationThroughTheDeleteDialog)
{
    CPropVw2 *view = openProperties(m_order);
    ASSERT_NE(view, nullptr);
    CPropPageRel *page = relationsPage(view);
    page->relationList()->setCurrentRow(rowOf(page, m_toBill));
    ASSERT_TRUE(page->button(CPropPageRel::IdDelete)->isEnabled());
    QStringList asked;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        asked.append(QString::fromLatin1(dialog.metaObject()->className()));
        // Accepted is returned without touching a control, so the deletion runs with the settings
        // the dialog opened with.
        return int(QDialog::Accepted);
    }};
    page->button(CPropPageRel::IdDelete)->click();
    ComposedApp::processEvents();
    EXPECT_EQ(asked, QStringList{QStringLiteral("CDlgDelete")});
    ASSERT_EQ(page->relationList()->count(), 1);
    EXPECT_EQ(page->relationAt(0), m_toPack);
    // The products list holds nothing of the deleted flow.
    for (int i = 0; i < page->productList()->count(); ++i)
        EXPECT_EQ(page->productRelationAt(i), nullptr);
}

TEST_F(PropertyRelationsTest, TheProductsPageOfAFlowListsAndAddsItsProducts)
{
    // The flow is reached from the activity's relations page.
    CPropVw2 *view = openProperties(m_order);
    ASSERT_NE(view, nullptr);
    CPropPageRel *relations = relationsPage(view);
    // Selecting on the left makes the relation list the one used last, so Properties leads to the
    // flow and not to Pack.
    relations->relationList()->setCurrentRow(rowOf(relations, m_toPack));
    relations->button(CPropPageRel::IdProperties)->click();
    ASSERT_EQ(view->shownElement(), m_toPack);
    CPropPagePrd *page = view->productsPage();
    ASSERT_GE(view->sheet()->indexOf(page), 0);
    // A relation has no relations page.
    EXPECT_LT(view->sheet()->indexOf(view->relationsPage()), 0);
    view->sheet()->setCurrentWidget(page);
    EXPECT_EQ(page->list()->count(), 0);
    EXPECT_FALSE(page->button(CPropPagePrd::IdProperties)->isEnabled());

    // Two names for three clicks on Add: the first two make "Box" and "Label", and the third finds
    // the queue empty and counts as cancelled.
    m_names = {QStringLiteral("Box"), QStringLiteral("Label")};
    page->button(CPropPagePrd::IdAdd)->click();
    page->button(CPropPagePrd::IdAdd)->click();
    EXPECT_EQ(lines(page->list()), (QStringList{QStringLiteral("Box"), QStringLiteral("Label")}));
    // A cancelled name leaves nothing behind.
    page->button(CPropPagePrd::IdAdd)->click();
    EXPECT_EQ(page->list()->count(), 2);

    page->list()->setCurrentRow(1);
    EXPECT_TRUE(page->button(CPropPagePrd::IdProperties)->isEnabled());
    // Fetched before the click, since the view then goes on to show this relation and the page's
    // rows no longer need to be those of the flow.
    CDictRel *label = page->relationAt(1);
    page->button(CPropPagePrd::IdProperties)->click();
    EXPECT_EQ(view->shownElement(), label);
}

TEST_F(PropertyRelationsTest, BackInTheHistoryRestoresBothFilters)
{
    CPropVw2 *view = openProperties(m_order);
    ASSERT_NE(view, nullptr);
    CPropPageRel *page = relationsPage(view);
    QComboBox *relTypes = page->relTypeCombo();
    ASSERT_GE(relTypes->count(), 2);
    EXPECT_EQ(relTypes->itemText(0), QStringLiteral("All relations"));
    // A relation type under which the flows still show.
    int chosen = -1;
    // Starts at 1 to pass over "All relations" and stops at the first type that keeps both flows
    // in the list. Each choice is followed by activated, which setCurrentIndex alone does not
    // send.
    for (int i = 1; i < relTypes->count() && chosen < 0; ++i) {
        relTypes->setCurrentIndex(i);
        Q_EMIT relTypes->activated(i);
        if (page->relationList()->count() == 2)
            chosen = i;
    }
    ASSERT_GT(chosen, 0);
    const int32_t relFilter = page->relTypeFilter();
    QComboBox *objTypes = page->objTypeCombo();
    EXPECT_EQ(objTypes->itemText(0), QStringLiteral("All Objects & Flows"));
    // Stays 0, the value for no filter, when the combo offers nothing beyond its first entry; the
    // checks at the end then expect 0.
    int32_t objFilter = 0;
    if (objTypes->count() > 1) {
        objTypes->setCurrentIndex(1);
        Q_EMIT objTypes->activated(1);
        objFilter = page->objFilter();
    }

    // Another element, where the user clears the filters, then Back.
    view->ShowObject(m_doc, m_pack, true, nullptr, 0);
    // The relations page stays in front when another element is shown, so the filter cleared next
    // is the one on this same page.
    ASSERT_EQ(view->activePage(), page);
    relTypes->setCurrentIndex(0);
    Q_EMIT relTypes->activated(0);
    EXPECT_EQ(page->relTypeFilter(), 0);
    // Back is sent as a command of the application, so the frame of the property window is made
    // the active one first.
    view->GetParentFrame()->ActivateFrame();
    ASSERT_TRUE(m_app.command(CPropVw2::CmdBack));
    EXPECT_EQ(view->shownElement(), m_order);
    // The page's filter and the combo's current entry are compared separately, as one could be
    // restored without the other.
    EXPECT_EQ(page->relTypeFilter(), relFilter);
    EXPECT_EQ(relTypes->currentData().toInt(), relFilter);
    EXPECT_EQ(page->objFilter(), objFilter);
    EXPECT_EQ(objTypes->currentData().toInt(), objFilter);
}

TEST_F(PropertyRelationsTest, TheTwoRelationListsScrollTogether)
{
    // Enough flows to scroll.
    auto *flowType = dynamic_cast<CDictRelType *>(FindObjTypeById(FlowRelType));
    const int32_t trx = m_doc->BeginUndoTrx();
    // Even numbers go to Bill and odd ones to Pack, 15 each; with the fixture's two flows the
    // lists have 32 rows.
    for (int i = 0; i < 30; ++i)
        new CDictRel(m_doc, flowType, nullptr, m_order, i % 2 ? m_pack : m_bill);
    m_doc->EndUndoTrx(trx);
    CPropVw2 *view = openProperties(m_order);
    ASSERT_NE(view, nullptr);
    CPropPageRel *page = relationsPage(view);
    view->GetParentFrame()->resize(500, 400);
    ComposedApp::processEvents();
    QScrollBar *left = page->relationList()->verticalScrollBar();
    QScrollBar *right = page->otherList()->verticalScrollBar();
    // A scroll bar cuts a value down to its maximum, so with a shorter range the 3 set below would
    // never be reached.
    ASSERT_GT(left->maximum(), 3);
    left->setValue(3);
    EXPECT_EQ(right->value(), 3);
    // Now the other way round, with a value different from 3, so that a leftover position cannot
    // pass for a scroll.
    right->setValue(1);
    EXPECT_EQ(left->value(), 1);
}

TEST_F(PropertyRelationsTest, TheDescriptionsPageShowsWhichDocumentsTheSiteHolds)
{
    CPropVw2 *view = openProperties(m_order);
    ASSERT_NE(view, nullptr);
    CPropPageTxt *page = view->descriptionsPage();
    // The last page of an object.
    ASSERT_EQ(view->sheet()->indexOf(page), view->sheet()->count() - 1);
    view->sheet()->setCurrentWidget(page);
    ComposedApp::processEvents();
    // A new project comes with one site, and the combo holds the site's id as the data of its
    // entry.
    ASSERT_EQ(page->siteCombo()->count(), 1);
    EXPECT_EQ(page->siteCombo()->currentData().toInt(), m_doc->GetSite()->id());
    for (int row = 0; row < CPropPageTxt::Kinds; ++row) {
        EXPECT_FALSE(page->label(row)->text().isEmpty());
        EXPECT_EQ(page->stateText(row)->text(), QStringLiteral("Does not exist!"));
        EXPECT_EQ(page->timeText(row)->text(), QStringLiteral("-"));
    }

    // The remarks appear in the site's generated pages; the page says so.
    const QString remarks = page->documentPath(2);
    EXPECT_TRUE(QFileInfo(remarks).fileName().endsWith(QStringLiteral("_RM.htm")))
        << qPrintable(remarks);
    // The folder need not exist yet; mkpath also succeeds when it does.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(remarks).absolutePath()));
    QFile file(remarks);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
    file.close();
    // The file was written without the page knowing, so the site is chosen again to make the page
    // look at the disk once more.
    Q_EMIT page->siteCombo()->activated(0);
    EXPECT_EQ(page->stateText(2)->text(), QStringLiteral("Exists"));
    EXPECT_NE(page->timeText(2)->text(), QStringLiteral("-"));
    EXPECT_EQ(page->stateText(0)->text(), QStringLiteral("Does not exist!"));
    // Reading the state of the files again must not count as a change by the user.
    EXPECT_FALSE(page->IsModified());

    // "Edit / Create" of a missing one makes it in the site the page shows.
    const QString made = createFirstDescription(page);
    EXPECT_EQ(QFileInfo(made).canonicalFilePath(),
              QFileInfo(page->documentPath(0)).canonicalFilePath());
    // A canonical path is empty for a file that does not exist, so two missing files would compare
    // equal above; this check rules that out.
    EXPECT_EQ(page->stateText(0)->text(), QStringLiteral("Exists"));
}

// With two sites, the site picked in the page's list is the one whose
// documents the rows show and the one Edit / Create makes a document in,
// whichever site the project has as its current one.
TEST_F(PropertyRelationsTest, TheDescriptionsPageCreatesInTheSiteItShowsNotTheCurrentOne)
{
    CObj *current = m_doc->GetSite();
    ASSERT_NE(current, nullptr);
    // A folder beside the project file and outside the current site's setting, so a path shows by
    // its beginning which site it belongs to.
    const QString otherRoot =
        QDir(QFileInfo(m_doc->GetPathName()).path()).filePath(QStringLiteral("second-site"));
    ASSERT_TRUE(QDir().mkpath(otherRoot));
    CDictObj *other = nullptr;
    {
        const int32_t trx = m_doc->BeginUndoTrx();
        other = new CDictObj(m_doc, FindObjTypeById(142), QStringLiteral("Second site"));
        // The second site gets its folder as an absolute path, within the same transaction that
        // makes the site.
        ASSERT_TRUE(other->SetAtrValue(CObj::SetUndo, m_doc, ObjAtr(other, AtrId::SiteFolder),
                                       Variant::fromString(otherRoot)));
        m_doc->EndUndoTrx(trx);
    }
    CPropVw2 *view = openProperties(m_order);
    ASSERT_NE(view, nullptr);
    CPropPageTxt *page = view->descriptionsPage();
    view->sheet()->setCurrentWidget(page);
    ComposedApp::processEvents();
    ASSERT_EQ(page->siteCombo()->count(), 2);
    // Looked up by id, since the order of the two sites in the combo is not assumed.
    const int otherIndex = page->siteCombo()->findData(other->id());
    ASSERT_GE(otherIndex, 0);
    page->siteCombo()->setCurrentIndex(otherIndex);
    Q_EMIT page->siteCombo()->activated(otherIndex);
    const QString wanted = page->documentPath(0);
    // Checked before anything is made: the rows must already point into the second site, otherwise
    // the comparison after the click would prove little.
    ASSERT_TRUE(
        QFileInfo(wanted).absoluteFilePath().startsWith(QFileInfo(otherRoot).absoluteFilePath()))
        << qPrintable(wanted);

    const QString made = createFirstDescription(page);
    EXPECT_EQ(QFileInfo(made).canonicalFilePath(), QFileInfo(wanted).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists(wanted));
    EXPECT_EQ(page->stateText(0)->text(), QStringLiteral("Exists"));
    // Picking a site on the page is a matter of the page alone; the project's current site stays
    // as it was.
    EXPECT_EQ(m_doc->GetSite(), current);
}

// A mouse move over the list, as the window system delivers it.
void moveTo(CListBoxNot &list, const QPoint &pos)
{
    // Item views take their mouse events at the viewport, so both the position and the receiver
    // are the viewport's. sendEvent delivers at once, and the tip's state can be read straight
    // after the call.
    QMouseEvent move(QEvent::MouseMove, pos, list.viewport()->mapToGlobal(pos), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
}

// The list box's tip, on a narrow list of its own.
TEST(CListBoxNotTest, OnlyEntriesWiderThanTheListGetATipLaidOverThem)
{
    CListBoxNot list;
    list.addItem(QStringLiteral("short"));
    list.addItem(QStringLiteral("a text far too wide to be seen whole in this list"));
    list.addItem(QStringLiteral("a second text far too wide to be seen whole in the list"));
    // At 90 pixels "short" fits while the two long texts do not.
    list.resize(90, 120);
    list.InitTooltip();
    list.show();
    // The tip is placed in screen coordinates, so the list has to be on the screen before
    // positions are compared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    int moves = 0;
    list.setMoveCallback([&moves](CListBoxNot *) { ++moves; });
    // A point near the left end of the entry (a wide entry's own rectangle
    // reaches beyond the list).
    const auto centre = [&list](int row) {
        // The x is fixed at 10, because the middle of a wide entry could lie outside the visible
        // part; just the y is taken from the entry.
        return QPoint(10, list.visualItemRect(list.item(row)).center().y());
    };

    moveTo(list, centre(0));
    EXPECT_FALSE(list.tipShown());
    moveTo(list, centre(1));
    ASSERT_TRUE(list.tipShown());
    EXPECT_EQ(list.tip()->text(), list.item(1)->text());
    // Laid over its entry: the upper edge of the tip is that of the entry, converted to screen
    // coordinates.
    EXPECT_EQ(list.tip()->geometry().top(),
              list.viewport()->mapToGlobal(list.visualItemRect(list.item(1)).topLeft()).y());
    // Within the entry the tip stays; the next move to another entry hides it.
    moveTo(list, centre(1) + QPoint(5, 0));
    EXPECT_TRUE(list.tipShown());
    moveTo(list, centre(2));
    // One move from one wide entry to another is enough to have the tip back with the new text.
    EXPECT_TRUE(list.tipShown());
    EXPECT_EQ(list.tip()->text(), list.item(2)->text());
    // Four moves were sent up to here: to rows 0 and 1, within row 1, and to row 2. It is a lower
    // bound, as the window system may add moves of its own.
    EXPECT_GE(moves, 4);

    // The tip lets clicks through to the list.
    EXPECT_TRUE(list.tip()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(2));
    EXPECT_EQ(list.currentRow(), 2);

    list.ResetTip();
    EXPECT_FALSE(list.tipShown());
    EXPECT_FALSE(list.tip()->isVisible());
}
} // namespace

TEST_F(PropertyRelationsTest, ADescriptionInASiteNamedBesideTheProjectOpensFromThere)
{
    // The demo's site folder is relative: it lies beside the project file.
    m_doc = m_app.openDemo();
    ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CObj *advise = nullptr;
    for (const auto &obj : m_doc->GetObjList())
        if (obj->isKindOf(CDictObj::staticClass())
            && obj->GetName() == QStringLiteral("Advise the customer"))
            advise = obj.get();
    ASSERT_NE(advise, nullptr);
    CPropVw2 *view = openProperties(advise);
    ASSERT_NE(view, nullptr);
    CPropPageTxt *page = view->descriptionsPage();
    view->sheet()->setCurrentWidget(page);
    ComposedApp::processEvents();

    const QString remarks = page->documentPath(2);
    // The page must turn the relative folder into an absolute path, since the file is written to
    // this path and later compared with the one opened.
    ASSERT_TRUE(QFileInfo(remarks).isAbsolute()) << qPrintable(remarks);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(remarks).absolutePath()));
    QFile file(remarks);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
    file.close();
    Q_EMIT page->siteCombo()->activated(page->siteCombo()->currentIndex());
    ASSERT_EQ(page->stateText(2)->text(), QStringLiteral("Exists"));

    // Cleared so that the count of one below stands for this click alone.
    m_app.prompt().urlsOpened.clear();
    // The same button that makes a missing description opens an existing one, here by handing a
    // file URL to the prompt.
    page->button(2)->click();
    ComposedApp::processEvents();
    ASSERT_EQ(m_app.prompt().urlsOpened.size(), 1);
    EXPECT_EQ(QFileInfo(m_app.prompt().urlsOpened.first().toLocalFile()).canonicalFilePath(),
              QFileInfo(remarks).canonicalFilePath());
}

TEST_F(PropertyRelationsTest, ADescriptionMadeFromATemplateIsGeneratedForItsObject)
{
    m_doc = m_app.openDemo();
    ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CObj *advise = nullptr;
    for (const auto &obj : m_doc->GetObjList())
        if (obj->isKindOf(CDictObj::staticClass())
            && obj->GetName() == QStringLiteral("Advise the customer"))
            advise = obj.get();
    ASSERT_NE(advise, nullptr);
    CPropVw2 *view = openProperties(advise);
    ASSERT_NE(view, nullptr);
    CPropPageTxt *page = view->descriptionsPage();
    view->sheet()->setCurrentWidget(page);
    ComposedApp::processEvents();
    const QString path = page->documentPath(0);
    // If the description existed already, the button would open it and no dialog would offer the
    // templates.
    ASSERT_FALSE(QFileInfo::exists(path)) << qPrintable(path);

    // The dialog offers the templates of the object's type and those for any
    // object, its own type's first.
    QStringList offered;
    QString chosen;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *create = qobject_cast<CDlgNewHtmlDoc *>(&dialog);
        if (!create)
            return int(QDialog::Rejected);
        // File names are enough; the folder the templates lie in is left out of the comparison.
        for (int i = 0; i < create->basisCombo()->count(); ++i)
            offered << QFileInfo(create->basisCombo()->itemText(i)).fileName();
        // The preselected template is read before OnOK. It must be the one for the object's own
        // type, although the general d_obj.htm is offered too.
        chosen = QFileInfo(create->basisCombo()->currentText()).fileName();
        create->OnOK();
        return create->result();
    }};
    ASSERT_TRUE(page->button(0)->isEnabled());
    page->button(0)->click();
    ComposedApp::processEvents();
    EXPECT_TRUE(offered.contains(QStringLiteral("d_obj.htm"))) << qPrintable(offered.join(' '));
    EXPECT_FALSE(offered.contains(QStringLiteral("d_dia.htm"))) << qPrintable(offered.join(' '));
    EXPECT_EQ(chosen, QStringLiteral("d_act.htm"));

    // The page is the object's: its name filled in, no placeholder left.
    QFile made(path);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly)) << qPrintable(m_app.prompt().boxTexts());
    const QString text = QString::fromUtf8(made.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Advise the customer"))) << qPrintable(text);
    // A template that was merely copied would still carry this attribute, so its absence shows
    // that the page was generated.
    EXPECT_FALSE(text.contains(QStringLiteral("atrtype=\"descname\""))) << qPrintable(text);
}

namespace {

// Shows the dialog as the program does, and checks that every row of the
// list reads whole: each column as wide as its texts, all columns inside
// the list.
void expectEveryRowReadsWhole(QDialog &dialog, QTreeWidget *list)
{
    // Shown and with its events run first, because the widths of columns and viewport are settled
    // by the layout.
    dialog.show();
    ComposedApp::processEvents();
    const QFontMetrics metrics(list->font());
    const QHeaderView *header = list->header();
    int shown = 0;
    for (int column = 0; column < list->columnCount(); ++column) {
        // Hidden columns take no room and cannot be read, so they count neither for the texts nor
        // for the sum.
        if (header->isSectionHidden(column))
            continue;
        shown += list->columnWidth(column);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QString text = list->topLevelItem(i)->text(column);
            EXPECT_LE(metrics.horizontalAdvance(text), list->columnWidth(column))
                << qPrintable(text) << " in " << dialog.metaObject()->className();
        }
    }
    // The sum of the visible columns is compared with the viewport, the part left for the rows, so
    // no sideways scrolling is needed.
    EXPECT_LE(shown, list->viewport()->width()) << dialog.metaObject()->className();
    EXPECT_GT(dialog.width(), 278);
    dialog.hide();
}

} // namespace

TEST_F(PropertyRelationsTest, TheRelationDialogsOpenWideEnoughToReadEveryEntry)
{
    const int32_t trx = m_doc->BeginUndoTrx();
    // Both names are long on purpose: the person is one end of the relation and the position is an
    // entry of the second dialog, so columns of a fixed small width would cut them off.
    auto *anna = new CDictObj(m_doc, FindObjTypeById(PersonType),
                              QStringLiteral("Anna Berg-van der Heijden"));
    new CDictObj(m_doc, FindObjTypeById(PositionType),
                 QStringLiteral("Head of the bakehouse's early morning shift"));
    m_doc->EndUndoTrx(trx);
    CPropVw2 *view = openProperties(anna);
    ASSERT_NE(view, nullptr);
    CPropPageRel *page = relationsPage(view);
    QStringList run;
    m_app.prompt().dialogAnswers = {
        [&](QDialog &dialog) {
            run.append(QString::fromLatin1(dialog.metaObject()->className()));
            auto *types = qobject_cast<CDlgRelType *>(&dialog);
            if (!types)
                return int(QDialog::Rejected);
            expectEveryRowReadsWhole(dialog, types->list());
            // The search does not stop at the first match, so the last entry that names a position
            // becomes current; any of them leads on to the dialog for choosing an object.
            for (int i = 0; i < types->list()->topLevelItemCount(); ++i) {
                if (types->list()->topLevelItem(i)->text(0).contains(QStringLiteral("Position")))
                    types->list()->setCurrentItem(types->list()->topLevelItem(i));
            }
            types->accept();
            return types->result();
        },
        [&](QDialog &dialog) {
            run.append(QString::fromLatin1(dialog.metaObject()->className()));
            auto *select = qobject_cast<CDlgSelObj *>(&dialog);
            if (!select)
                return int(QDialog::Rejected);
            expectEveryRowReadsWhole(dialog, select->list());
            // Cancelled once it has been measured, as nothing needs to be made here.
            return int(QDialog::Rejected);
        }};
    page->button(CPropPageRel::IdAdd)->click();
    // The measuring happens inside the answers, so this also makes sure that both dialogs came up,
    // in this order.
    EXPECT_EQ(run, (QStringList{QStringLiteral("CDlgRelType"), QStringLiteral("CDlgSelObj")}));
}
