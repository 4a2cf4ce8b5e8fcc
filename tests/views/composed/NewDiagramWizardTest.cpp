// The new-diagram wizard as a user reaches it: from the Insert menu and from
// the tree, with the diagram or matrix it makes in one undo step, opened, and
// a generated first content.
#include "ComposedApp.h"

#include <CTreeVw.h>
#include <CDlgSelCriteria.h>
#include <CListVw.h>

#include <CDictCombo.h>
#include <CMatObj.h>
#include <CMatVw.h>
#include <CNewDiagWiz1.h>
#include <CNewDiagWiz2.h>
#include <CNewDiagWiz3.h>
#include <CNewDiagWiz6.h>
#include <CPropSht3.h>

#include <CDlgSelObj.h>
#include <CRelListCtrl.h>

#include <CDiagObj.h>
#include <CDiagRel.h>
#include <CDiagRelCol.h>
#include <CDiagRelLine.h>
#include <CDiagRelRect.h>
#include <RouteAround.h>
#include <GeomUtil.h>
#include <CDiagVw.h>

#include <AtrTypeLookup.h>
#include <CAtrType.h>
#include <CDictObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <CommandId.h>
#include <NumberedMessages.h>

#include <DlgItem.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>

#include <CMainFrame.h>
#include <ChildFrame.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

namespace {
// These are compared with typeId() and with the item data of the type combos, so they are object
// type ids and not positions in a list.
constexpr int SystemUsageMatrix = 151;
constexpr int OrgChart = 11;
constexpr int IoDiagram = 16;
constexpr int Activity = 2;

// Returns the first object in list order with exactly this name, or null. Tests that look up an
// object by name therefore need a name that no earlier object bears.
CObj *findByName(CProjDoc *doc, const QString &name)
{
    for (const auto &obj : doc->GetObjList()) {
        if (obj->GetName() == name)
            return obj.get();
    }
    return nullptr;
}

// Picks the entry of a combo whose item is the type, as a user does.
void chooseType(QComboBox *combo, int typeId)
{
    const int index = combo->findData(typeId);
    // findData gives -1 for a type that is not offered. A failed ASSERT in this helper leaves the
    // helper alone: the calling dialog answer goes on, with the combo's old choice, and the test
    // is marked as failed.
    ASSERT_GE(index, 0) << typeId;
    combo->setCurrentIndex(index);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so it is sent by hand.
    // Without it, code that listens to the user's choice would not learn of the new type.
    Q_EMIT combo->activated(index);
}

// The wizard with the type chosen on its first page (0: as offered) and
// "Select existing" as the root's choice there; null for another dialog.
CPropSht3 *wizardForAnExistingRoot(QDialog &dialog, int typeId = 0)
{
    auto *wizard = qobject_cast<CPropSht3 *>(&dialog);
    if (!wizard)
        return nullptr;
    if (typeId)
        chooseType(wizard->first()->typeCombo(), typeId);
    // This sets the kind of root but not the root itself; the caller still has to give one with
    // setRoot or through the "Select existing" button.
    wizard->first()->setRootChoice(CNewDiagWiz1::ExistingRoot);
    return wizard;
}

// Clicks the button instead of calling accept(), so a Finish that is disabled stays without
// effect. result() is then still Rejected, and the dialog answer reports a cancelled wizard.
int finish(QWizard &wizard)
{
    wizard.button(QWizard::FinishButton)->click();
    return wizard.result();
}

// Answers the wizard for a flow-kind diagram: the type (0: as offered) and
// root on the first page, then the flow page's content and activity1 (none:
// the page's own choice), and Finish.
ScriptedPrompt::DialogAnswer flowAnswer(int typeId, CDictObj *root, int content, CDictObj *activity)
{
    // Captures by value, because the answer runs after flowAnswer has returned and its parameters
    // are gone. The objects that root and activity point to must still exist when the dialog
    // opens.
    return [=](QDialog &dialog) {
        auto *wizard = qobject_cast<CPropSht3 *>(&dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        CNewDiagWiz1 *first = wizard->first();
        if (typeId)
            chooseType(first->typeCombo(), typeId);
        // A null root leaves the first page's own root choice as it stands.
        if (root) {
            first->setRootChoice(CNewDiagWiz1::ExistingRoot);
            first->setRoot(root);
        }
        wizard->next();
        CNewDiagWiz3 *page = wizard->flowPage();
        // next() may stay on the first page or lead to another one. Rejecting then cancels the
        // wizard, so the test fails on the missing diagram instead of filling in a page the user
        // would not see.
        if (wizard->currentPage() != page)
            return int(QDialog::Rejected);
        page->setContent(content);
        if (activity)
            page->setActivity1(activity);
        return finish(*wizard);
    };
}

void setNumber(CProjDoc *doc, CObj *obj, int32_t atrId, int32_t value)
{
    const CAtrType *atr = FindAtrTypeById(atrId, obj->type());
    ASSERT_NE(atr, nullptr);
    // Set with SetNoUndo: this is preparation of the demo's data, so it should not appear among
    // the undo steps of what is tested.
    obj->SetAtrValue(CObj::SetNoUndo, doc, atr, Variant::fromLong(value));
}

class NewDiagramWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        m_demo = m_app.openDemo();
        ASSERT_NE(m_demo, nullptr) << qPrintable(m_app.prompt().boxTexts());
        m_app.tree(m_demo);
    }

    // The result follows the project's object list. Tests take back() as the diagram just made,
    // which relies on new objects standing after the older ones. The cast leaves out objects of
    // this type that are not views.
    std::vector<CObj *> viewsOfType(int typeId)
    {
        std::vector<CObj *> out;
        for (const auto &obj : m_demo->GetObjList()) {
            if (obj->typeId() == typeId && dynamic_cast<CDictVwObj *>(obj.get()))
                out.push_back(obj.get());
        }
        return out;
    }

    ComposedApp m_app;
    CProjDoc *m_demo = nullptr;
};
} // namespace

TEST_F(NewDiagramWizardTest, AMatrixFromTheInsertMenuIsMadeInOneStepAndOpened)
{
    // The dialog answer stores what it sees in these variables, and the checks come after the
    // command. A gtest ASSERT needs a function returning void, while the answer has to return the
    // dialog's result.
    QString proposed;
    bool rootsHidden = false;
    int pageAfterFirst = 0;
    QString typedName;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *wizard = qobject_cast<CPropSht3 *>(&dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        CNewDiagWiz1 *first = wizard->first();
        // A matrix type without root: the roots are not asked for and the
        // name is proposed.
        chooseType(first->typeCombo(), SystemUsageMatrix);
        // Read before any text is typed, so this is the wizard's own proposal for the matrix type.
        proposed = first->name();
        rootsHidden = first->selectExistingButton()->isHidden();
        // A name the user typed survives a change of type.
        first->nameEdit()->setText(QStringLiteral("My own name"));
        // Changes the type away and back again, so the typed name has to survive two changes,
        // either of which could have put a new proposal in its place.
        chooseType(first->typeCombo(), OrgChart);
        chooseType(first->typeCombo(), SystemUsageMatrix);
        typedName = first->nameEdit()->text();
        wizard->next();
        // Records where Next leads from the first page: a matrix must go straight to its own page,
        // past those for charts and flows.
        pageAfterFirst = wizard->currentId();
        CNewDiagWiz6 *page = wizard->matrixPage();
        // The rows show activities (2); the columns and the relations in the cells are likewise
        // chosen by type id, not by position in their combos.
        CNewDiagWiz6::choose(page->rowTypeCombo(), 2);
        CNewDiagWiz6::choose(page->colTypeCombo(), 32);
        CNewDiagWiz6::choose(page->relTypeCombo(), 62);
        return finish(*wizard);
    }};
    // Counted beforehand, because the demo may already have a matrix of this type; the checks
    // below are for exactly one more.
    const size_t matrices = viewsOfType(SystemUsageMatrix).size();
    const int32_t steps = m_demo->undoTrxCount();
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdNewDiagram))
        << qPrintable(m_app.prompt().boxTexts());

    EXPECT_EQ(typedName, QStringLiteral("My own name"));
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Matrixdiagram")))
        << qPrintable(proposed + QStringLiteral(" | ") + m_app.prompt().boxTexts());
    EXPECT_TRUE(rootsHidden);
    EXPECT_EQ(pageAfterFirst, int(CPropSht3::Page6));
    const std::vector<CObj *> after = viewsOfType(SystemUsageMatrix);
    ASSERT_EQ(after.size(), matrices + 1);
    auto *made = dynamic_cast<CMatObj *>(findByName(m_demo, QStringLiteral("My own name")));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->rows().empty());
    EXPECT_EQ(made->columns().size(), 1u);
    EXPECT_NE(qobject_cast<CMatVw *>(CDictVw::viewOf(made)), nullptr);
    // The matrix, its rows and its columns count as a single step together. With a step for each
    // part, the one Undo below would leave a half-built matrix behind.
    EXPECT_EQ(m_demo->undoTrxCount(), steps + 1);
    // The project's tree lists it under its type at once.
    ComposedApp::processEvents();
    EXPECT_TRUE(m_app.treeItem(m_demo, made).isValid());

    // One step: Undo takes the matrix with its rows and columns away.
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ComposedApp::processEvents();
    EXPECT_EQ(viewsOfType(SystemUsageMatrix).size(), matrices);
    EXPECT_EQ(findByName(m_demo, QStringLiteral("My own name")), nullptr);
}

// "Select existing" on the first page asks for an object of the root type:
// none says so in a box, a single one is taken without asking (and said in
// the status bar), several are offered in the select dialog.
TEST_F(NewDiagramWizardTest, SelectExistingSaysWhenNoneFitsTakesTheOnlyOneAndOffersSeveral)
{
    const struct
    {
        QStringList units;
        bool asked;
        QString message;
    } cases[] = {
        {{}, false, QStringLiteral("No existing object fits!")},
        {{QStringLiteral("Only unit")}, false, QStringLiteral("Exactly one existing object fits")},
        {{QStringLiteral("North"), QStringLiteral("South")}, true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.units.join(QLatin1Char(','))));
        // Each case gets a project of its own, so the units of the case before cannot fit as well.
        // The count keeps the names apart: "Units 0", "Units 1" and "Units 2".
        CProjDoc *doc = m_app.newProject(QStringLiteral("Units %1").arg(c.units.size()));
        ASSERT_NE(doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
        std::vector<CDictObj *> units;
        {
            const int32_t trx = doc->BeginUndoTrx();
            for (const QString &name : c.units)
                units.push_back(new CDictObj(doc, FindObjTypeById(3), name));
            doc->EndUndoTrx(trx);
        }
        // Boxes are cleared per case; a message left over from the case before would otherwise be
        // taken for this one's.
        m_app.prompt().boxes.clear();
        QStringList offered;
        bool asked = false;
        CDictObj *root = nullptr;
        QString status;
        m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
            CPropSht3 *wizard = wizardForAnExistingRoot(dialog, OrgChart);
            if (!wizard)
                return int(QDialog::Rejected);
            CNewDiagWiz1 *first = wizard->first();
            // A click on a disabled button does nothing, which would look like "nothing asked, no
            // root" and could pass for the case without units.
            if (!first->selectExistingButton()->isEnabled())
                return int(QDialog::Rejected);
            // Queued from inside the running answer, for the dialog that the click below may open
            // on top of the wizard. Where no dialog opens the answer is left over, and the next
            // case's assignment replaces it.
            m_app.prompt().dialogAnswers.append([&](QDialog &inner) {
                auto *sel = qobject_cast<CDlgSelObj *>(&inner);
                if (!sel)
                    return int(QDialog::Rejected);
                asked = true;
                for (int i = 0; i < sel->list()->topLevelItemCount(); ++i)
                    offered << sel->list()->topLevelItem(i)->text(0);
                // Takes the last entry, so a wizard that ignored the choice and used the first
                // object would be found out: with North and South offered, the root must be South.
                const int last = sel->list()->topLevelItemCount() - 1;
                sel->list()->setCurrentItem(sel->list()->topLevelItem(last));
                sel->buttons()->button(QDialogButtonBox::Ok)->click();
                return sel->result();
            });
            // click() returns after the handler has run, including a select dialog opened by it,
            // so the root and the status text can be read straight away.
            first->selectExistingButton()->click();
            root = first->root();
            status = m_app.frame()->messageText();
            // The wizard is cancelled on purpose: what counts is the root it had taken by then,
            // and no chart is needed.
            return int(QDialog::Rejected);
        }};
        ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdNewDiagram));
        EXPECT_EQ(asked, c.asked);
        if (c.asked) {
            EXPECT_EQ(offered, c.units);
            EXPECT_EQ(root, units.back());
        } else {
            // Without units the root stays null, with one it is that unit, although no dialog was
            // shown in either case.
            EXPECT_EQ(root, units.empty() ? nullptr : units.front());
            const bool boxed = m_app.prompt().boxTexts().contains(c.message);
            // The message box belongs to the empty case alone. For a single unit the message must
            // be missing from the boxes and stand in the status bar instead.
            EXPECT_EQ(boxed, units.empty()) << qPrintable(m_app.prompt().boxTexts());
            if (!units.empty())
                EXPECT_TRUE(status.contains(c.message)) << qPrintable(status);
        }
    }
}

TEST_F(NewDiagramWizardTest, CancellingTheWizardChangesNothing)
{
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Rejected); }};
    const size_t count = m_demo->GetObjList().size();
    const int32_t steps = m_demo->undoTrxCount();
    // The command counts as carried out although the wizard was cancelled, so what it changed is
    // read from the object and step counts.
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdNewDiagram));
    EXPECT_EQ(m_demo->GetObjList().size(), count);
    EXPECT_EQ(m_demo->undoTrxCount(), steps);
}

TEST_F(NewDiagramWizardTest, AnOrganisationChartFromTheTreeTakesTwoLevelsInTheirOrder)
{
    CObj *board = findByName(m_demo, QStringLiteral("DemoComp"));
    CObj *sales = findByName(m_demo, QStringLiteral("Sales"));
    CObj *workshop = findByName(m_demo, QStringLiteral("Workshop"));
    CObj *admin = findByName(m_demo, QStringLiteral("Administration"));
    ASSERT_TRUE(board && sales && workshop && admin);
    // The numbers ask for Workshop (1), Administration (2), Sales (3). By name Sales would stand
    // before Workshop, so a chart sorted by name would fail the position checks below.
    setNumber(m_demo, sales, 1101, 3);
    setNumber(m_demo, workshop, 1101, 1);
    setNumber(m_demo, admin, 1101, 2);
    setNumber(m_demo, admin, 1081, 2); // a staff unit

    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        // No type is given: the wizard is started from the chart group in the tree and should
        // already offer that type.
        CPropSht3 *wizard = wizardForAnExistingRoot(dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        CNewDiagWiz1 *first = wizard->first();
        first->setRoot(static_cast<CDictObj *>(board));
        wizard->next();
        auto *levels = qobject_cast<CNewDiagWiz2 *>(wizard->currentPage());
        if (!levels)
            return int(QDialog::Rejected);
        // The root counts as the first level, so 2 means the root and its direct children.
        levels->setLevels(2);
        return finish(*wizard);
    }};
    const QModelIndex charts = m_app.treeGroup(m_demo, OrgChart);
    ASSERT_TRUE(m_app.contextCommand(m_demo, charts, CTreeVw::CmdAdd))
        << qPrintable(m_app.prompt().boxTexts());
    const std::vector<CObj *> made = viewsOfType(OrgChart);
    auto *chart = dynamic_cast<CDiagObj *>(made.back());
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->root(), board) << qPrintable(m_app.prompt().boxTexts());
    // The return type is written out because the lambda returns a CDiagRel pointer in one place
    // and nullptr in another, from which the compiler cannot deduce a single type.
    const auto symbolOf = [chart](const CObj *obj) -> CDiagRel * {
        for (CDiagRel *s : chart->symbols()) {
            if (s->GetShownElement() == obj)
                return s;
        }
        return nullptr;
    };
    CDiagRel *root = symbolOf(board);
    CDiagRel *first = symbolOf(workshop);
    CDiagRel *staff = symbolOf(admin);
    CDiagRel *last = symbolOf(sales);
    ASSERT_TRUE(root && first && staff && last) << qPrintable(m_app.prompt().boxTexts());
    // Below the root only its direct children: the positions are not placed.
    EXPECT_EQ(symbolOf(findByName(m_demo, QStringLiteral("Salesperson"))), nullptr);
    // Line units in a row under the root in their order; the staff unit
    // beside the root, on its level.
    EXPECT_LT(first->GetRect().top, root->GetRect().bottom);
    // Workshop and Sales share one row with Workshop on the left. Administration has the number
    // between them but takes no place in this row, since it is a staff unit.
    EXPECT_EQ(first->GetRect().top, last->GetRect().top);
    EXPECT_LT(first->GetRect().left, last->GetRect().left);
    EXPECT_EQ(staff->GetRect().top, root->GetRect().top);
    EXPECT_GE(staff->GetRect().left, root->GetRect().right);
    auto *view = qobject_cast<CDiagVw *>(CDictVw::viewOf(chart));
    ASSERT_NE(view, nullptr);
    // Kept beside the test program for a person to look at.
    view->GetParentFrame()->resize(900, 600);
    ComposedApp::processEvents();
    view->viewport()->grab().save(QCoreApplication::applicationDirPath()
                                  + QStringLiteral("/NewDiagramWizardTest-chart.png"));
}

TEST_F(NewDiagramWizardTest, AnInputOutputDiagramOfAnActivityWithoutFlows)
{
    auto *sell = dynamic_cast<CDictObj *>(findByName(m_demo, QStringLiteral("Sell a bicycle")));
    ASSERT_NE(sell, nullptr);
    // Type 0 and a null root keep what the wizard offers when started from the tree's group; the
    // activity is named on the flow page instead.
    m_app.prompt().dialogAnswers = {flowAnswer(0, nullptr, CNewDiagWiz3::InputOutput, sell)};
    const QModelIndex group = m_app.treeGroup(m_demo, IoDiagram);
    ASSERT_TRUE(m_app.contextCommand(m_demo, group, CTreeVw::CmdAdd))
        << qPrintable(m_app.prompt().boxTexts());
    const std::vector<CObj *> made = viewsOfType(IoDiagram);
    ASSERT_FALSE(made.empty());
    auto *diagram = dynamic_cast<CDiagObj *>(made.back());
    ASSERT_NE(diagram, nullptr);
    int textBlocks = 0;
    CDiagRel *activity = nullptr;
    for (CDiagRel *s : diagram->symbols()) {
        if (s->typeId() == 88)
            ++textBlocks;
        if (s->GetShownElement() == sell)
            activity = s;
    }
    // Two symbols of type 88 and the activity make the 3 symbols expected at the end, so a symbol
    // drawn for a flow that does not exist would be noticed there.
    EXPECT_EQ(textBlocks, 2) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_NE(activity, nullptr);
    // Placed at (2880, -1800), then snapped to the grid as the tool snaps.
    const Rect placed = activity->GetRect();
    // The point must lie in the activity's box, counting the left and top edges but not the right
    // and bottom ones. As y grows upwards, bottom is the smaller value.
    EXPECT_TRUE(placed.left <= 2880 && 2880 < placed.right && placed.bottom < -1800
                && -1800 <= placed.top);
    // Snapping may move the centre by up to one grid step. The tolerance is at least 1, so a snap
    // step of 0 still leaves room for rounding.
    const int step = std::max(1, qobject_cast<CDiagVw *>(CDictVw::viewOf(diagram))->snapStep());
    EXPECT_LE(std::abs(activity->GetCenter().x - 2880), step);
    // The wanted y is -1800, so the distance is |y - (-1800)|, written as y + 1800.
    EXPECT_LE(std::abs(activity->GetCenter().y + 1800), step);
    EXPECT_EQ(diagram->symbols().size(), 3u);
}

TEST_F(NewDiagramWizardTest, IncludeOneLevelBelowAndTheAutomationsChartOfAUnit)
{
    // The automation's entry: a chart of the company one level deep, made
    // without asking anything.
    const size_t charts = viewsOfType(OrgChart).size();
    // Any dialog that opens is rejected, so an unexpected question cannot block the test. It would
    // still be listed in dialogsRun, which has to be empty.
    m_app.prompt().dialogs = [](QDialog &) { return int(QDialog::Rejected); };
    ASSERT_TRUE(m_demo->AutoGenDiaOrg(0, QString(), QStringLiteral("DemoComp"), 1))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty())
        << qPrintable(m_app.prompt().dialogsRun.join(','));
    ASSERT_EQ(viewsOfType(OrgChart).size(), charts + 1);
    auto *chart = dynamic_cast<CDiagObj *>(viewsOfType(OrgChart).back());
    ASSERT_NE(chart, nullptr);
    // A depth of 1 covers the root alone, which leaves the level below it for the command tested
    // next.
    ASSERT_EQ(chart->symbols().size(), 1u);
    auto *view = qobject_cast<CDiagVw *>(CDictVw::viewOf(chart));
    ASSERT_NE(view, nullptr);

    // The root selected, its context menu offers the level below it.
    CDiagRel *root = chart->symbols().front();
    view->Select(root, CDiagVw::SelClearFirst);
    ASSERT_TRUE(m_app.isEnabled(CDiagVw::CmdIncludeLevelBelow));
    ASSERT_TRUE(m_app.command(CDiagVw::CmdIncludeLevelBelow))
        << qPrintable(m_app.prompt().boxTexts());
    int units = 0;
    // Lines and boxes share the symbol list, and a symbol may show no element, so null is checked
    // before the type. Symbols of type 3 are the units.
    for (CDiagRel *s : chart->symbols())
        units += s->GetShownElement() && s->GetShownElement()->typeId() == 3 ? 1 : 0;
    // The root and the three units directly below it, 1 + 3 = 4. After Undo the root is left,
    // which gives 1.
    EXPECT_EQ(units, 4) << qPrintable(m_app.prompt().boxTexts());
    // One step: Undo takes the level away again.
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    units = 0;
    for (CDiagRel *s : chart->symbols())
        units += s->GetShownElement() && s->GetShownElement()->typeId() == 3 ? 1 : 0;
    EXPECT_EQ(units, 1);

    // Drill down on a unit without a chart of its own runs the wizard for
    // one rooted at it.
    CNewDiagWiz1 *asked = nullptr;
    CDictObj *presetRoot = nullptr;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        if (auto *wizard = qobject_cast<CPropSht3 *>(&dialog)) {
            // The page is remembered to show that the wizard ran, and later compared with null but
            // not used, as the dialog is closed by then. Its root has to be read here, while the
            // page exists.
            asked = wizard->first();
            presetRoot = asked->root();
        }
        return int(QDialog::Rejected);
    }};
    // Undo took the level away, so it is included a second time; otherwise there would be no Sales
    // symbol to drill down on.
    view->Select(root, CDiagVw::SelClearFirst);
    ASSERT_TRUE(m_app.command(CDiagVw::CmdIncludeLevelBelow));
    CObj *sales = findByName(m_demo, QStringLiteral("Sales"));
    for (CDiagRel *s : chart->symbols()) {
        if (s->GetShownElement() == sales)
            view->Select(s, CDiagVw::SelClearFirst);
    }
    // The wizard is cancelled by the answer above, so the command succeeds without making a chart.
    // What matters is that Sales was already set as the root when the wizard opened.
    ASSERT_TRUE(m_app.command(CDiagVw::CmdDrillDown));
    EXPECT_NE(asked, nullptr);
    EXPECT_EQ(presetRoot, sales);

    // A read-only project makes nothing and says why.
    m_demo->setReadOnly(true);
    // The same call succeeded at the start of the test, so the refusal comes from the read-only
    // state and not from its arguments.
    EXPECT_FALSE(m_demo->AutoGenDiaOrg(0, QString(), QStringLiteral("DemoComp"), 1));
    EXPECT_EQ(PendingMsgText(), QStringLiteral("Action not allowed: Project is ReadOnly!"));
    // Set back before the fixture closes the project, so the rest of the run finds it as it was
    // opened.
    m_demo->setReadOnly(false);
}

TEST_F(NewDiagramWizardTest, AFlowDiagramOfTheChildActivitiesWithTheirFlows)
{
    auto *sell = dynamic_cast<CDictObj *>(findByName(m_demo, QStringLiteral("Sell a bicycle")));
    ASSERT_NE(sell, nullptr);
    // A null activity leaves the flow page's own choice in place; the activity whose children are
    // drawn comes in as the root.
    m_app.prompt().dialogAnswers = {flowAnswer(12, sell, CNewDiagWiz3::Flow, nullptr)};
    const size_t before = viewsOfType(12).size();
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdNewDiagram));
    ASSERT_EQ(viewsOfType(12).size(), before + 1) << qPrintable(m_app.prompt().boxTexts());
    auto *flow = dynamic_cast<CDiagObj *>(viewsOfType(12).back());
    ASSERT_NE(flow, nullptr);
    int rects = 0;
    int lines = 0;
    bool dummy = false;
    for (CDiagRel *s : flow->symbols()) {
        if (s->IsLineSymbol())
            ++lines;
        else
            ++rects;
        // Keeps the result of earlier symbols, so one placeholder anywhere in the diagram is
        // enough to fail the check after the loop.
        dummy =
            dummy
            || (s->GetShownElement() && s->GetShownElement()->GetName() == QStringLiteral("Dummy"));
    }
    // The five child activities, the decision, the start and the end, with
    // the eight flows between them; no placeholder is left.
    EXPECT_EQ(rects, 8) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(lines, 8) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_FALSE(dummy);
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
}

TEST_F(NewDiagramWizardTest, AGeneratedFlowDiagramReadsFromItsStartAtTheTopToItsEnd)
{
    auto *sell = dynamic_cast<CDictObj *>(findByName(m_demo, QStringLiteral("Sell a bicycle")));
    ASSERT_NE(sell, nullptr);
    m_app.prompt().dialogAnswers = {flowAnswer(12, sell, CNewDiagWiz3::Flow, nullptr)};
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdNewDiagram));
    auto *flow = dynamic_cast<CDiagObj *>(viewsOfType(12).back());
    ASSERT_NE(flow, nullptr);
    std::vector<Rect> rects;
    const CDiagRel *start = nullptr;
    const CDiagRel *end = nullptr;
    for (CDiagRel *s : flow->symbols()) {
        if (s->IsLineSymbol())
            continue;
        // Put in order first, so that the later comparisons and the crossing test can rely on
        // which edge is the larger one.
        rects.push_back(NormalizeLogRect(s->GetRect()));
        const CObj *shown = s->GetShownElement();
        if (shown && shown->GetName() == QStringLiteral("Customer walks in"))
            start = s;
        if (shown && shown->GetName() == QStringLiteral("Bicycle delivered"))
            end = s;
    }
    ASSERT_TRUE(start && end) << qPrintable(m_app.prompt().boxTexts());
    // The start in the top row, the end in the bottom row (a row's symbols
    // stand centred on it, give or take the rounding of their sizes).
    for (const Rect &r : rects) {
        // A greater y is higher up. With a symbol centred at -1000 the start may lie at -1020 or
        // above, so symbols in the start's own row pass despite small differences in height. The
        // end is tested the other way round.
        EXPECT_GE(start->GetCenter().y, r.center().y - 20);
        EXPECT_LE(end->GetCenter().y, r.center().y + 20);
    }
    // No line runs through a symbol it does not join.
    for (CDiagRel *s : flow->symbols()) {
        auto *line = dynamic_cast<CDiagRelLine *>(s);
        if (!line)
            continue;
        std::vector<Rect> others;
        for (CDiagRel *o : flow->symbols()) {
            // A line touches its source and its target, so these two are left out; counted as
            // obstacles they would make a correct route fail. Other lines are left out too, since
            // lines may cross each other.
            if (!o->IsLineSymbol() && o != line->source() && o != line->target())
                others.push_back(NormalizeLogRect(o->GetRect()));
        }
        EXPECT_FALSE(Routing::RouteCrosses(line->polyline().points(), others))
            << qPrintable(line->GetDisplayName(0));
    }
    // Shown, every label ("Yes", "No") stands beside its own line.
    auto *view = qobject_cast<CDiagVw *>(CDictVw::viewOf(flow));
    ASSERT_NE(view, nullptr);
    // The picture itself is thrown away. The grab makes the view paint once before the labels are
    // asked for their rectangles.
    view->viewport()->grab();
    int labels = 0;
    for (CDiagRel *s : flow->symbols()) {
        auto *line = dynamic_cast<CDiagRelLine *>(s);
        if (!line)
            continue;
        Rect near;
        // Builds the box around the line's points. The first point starts it, because growing from
        // the null rectangle would draw the box towards the origin. Top takes the greater y and
        // bottom the smaller, as y grows upwards.
        for (const Point &p : line->polyline().points())
            near = near.isNull() ? Rect(p.x, p.y, p.x, p.y)
                                 : Rect(std::min(near.left, p.x), std::max(near.top, p.y),
                                        std::max(near.right, p.x), std::min(near.bottom, p.y));
        // Leaves 720 logical units on each side for the label. A line from (0, 0) to (1000, -500)
        // gives a box from x = -720 to 1720 and from y = 720 down to -1220.
        near = Rect(near.left - 720, near.top + 720, near.right + 720, near.bottom - 720);
        Rect label;
        // GetTextLineRect returns false once i has passed the last label, which ends the loop; a
        // line without labels gives no pass at all.
        for (int i = 0; line->GetTextLineRect(i, &label); ++i) {
            label = NormalizeLogRect(label);
            ++labels;
            // Tests for overlap, not for lying inside: a label passes when some part of it reaches
            // the widened box.
            EXPECT_TRUE(label.left <= near.right && label.right >= near.left
                        && label.top >= near.bottom && label.bottom <= near.top)
                << qPrintable(line->GetDisplayName(0)) << " label " << i << " at " << label.left
                << "," << label.top;
        }
    }
    // Without any label the loop above would have checked nothing, so at least one is required.
    EXPECT_GT(labels, 0);
}

TEST_F(NewDiagramWizardTest, AMatrixOfTheObjectListTakesItsRowsFromTheList)
{
    // The object list holds what "Find" found for "*bicycle": names ending so.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        if (!qobject_cast<CDlgSelCriteria *>(&dialog))
            return int(QDialog::Rejected);
        qobject_cast<QLineEdit *>(GetDlgItem(&dialog, CDlgSelCriteria::IdSearch))
            ->setText(QStringLiteral("*bicycle"));
        return int(QDialog::Accepted);
    }};
    // The search has to run before the wizard opens, because its result is what the matrix page
    // later offers as the object list.
    ASSERT_TRUE(m_app.command(CommandId::EditFind));
    CListVw *list = CListVw::listViewOf(m_demo);
    ASSERT_NE(list, nullptr);
    std::vector<CObj *> listedActivities;
    std::set<int32_t> listedTypes;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        // The types are gathered next to the activities: the set is compared with the row types on
        // offer, the activities with the finished rows in this same order.
        CObj *obj = list->GetItemData(row);
        listedTypes.insert(obj->typeId());
        if (obj->typeId() == Activity)
            listedActivities.push_back(obj);
    }
    ASSERT_FALSE(listedActivities.empty());
    const size_t activities =
        std::count_if(m_demo->GetObjList().begin(), m_demo->GetObjList().end(),
                      [](const auto &obj) { return obj->typeId() == Activity; });
    // The list must hold fewer activities than the project. With equal numbers, a matrix that
    // ignored the list and took the whole project would have the same rows and pass.
    ASSERT_LT(listedActivities.size(), activities);

    bool listOffered = false;
    std::set<int32_t> offeredTypes;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *wizard = qobject_cast<CPropSht3 *>(&dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        chooseType(wizard->first()->typeCombo(), SystemUsageMatrix);
        wizard->first()->nameEdit()->setText(QStringLiteral("Listed usage"));
        wizard->next();
        CNewDiagWiz6 *page = wizard->matrixPage();
        // The button is looked up by its object name. A missing button and a disabled one both
        // count as "not offered", which ends the wizard and fails the check after the command.
        auto *fromList = page->findChild<QAbstractButton *>(QStringLiteral("1230"));
        listOffered = fromList && fromList->isEnabled();
        if (!listOffered)
            return int(QDialog::Rejected);
        // Clicked before the row types are read, since the choice of the list decides which types
        // the combo offers.
        fromList->click();
        for (int i = 0; i < page->rowTypeCombo()->count(); ++i)
            offeredTypes.insert(page->rowTypeCombo()->itemData(i).toInt());
        CNewDiagWiz6::choose(page->rowTypeCombo(), Activity);
        CNewDiagWiz6::choose(page->colTypeCombo(), 32);
        // "All Relations": the cells show relations of every type.
        page->relTypeCombo()->setCurrentIndex(0);
        Q_EMIT page->relTypeCombo()->activated(0);
        return finish(*wizard);
    }};
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdNewDiagram))
        << qPrintable(m_app.prompt().boxTexts());
    ASSERT_TRUE(listOffered);
    // Only the types the list shows are offered for the rows.
    for (int32_t type : offeredTypes)
        EXPECT_TRUE(listedTypes.count(type)) << type;
    auto *made = dynamic_cast<CMatObj *>(findByName(m_demo, QStringLiteral("Listed usage")));
    ASSERT_NE(made, nullptr);
    // "All Relations" is stored as a null relation type, so code reading relType() has to expect
    // null for such a matrix.
    EXPECT_EQ(made->relType(), nullptr);
    std::vector<CObj *> rows;
    for (const CDiagRelCol *row : made->rows())
        rows.push_back(row->GetShownElement());
    // Compares objects and order, so the rows must stand as the list shows them, and an activity
    // left out or added fails as well.
    EXPECT_EQ(rows, listedActivities);
}

TEST_F(NewDiagramWizardTest, EnterInTheTechniqueChoicePressesTheWizardsDefaultButton)
{
    CObj *board = findByName(m_demo, QStringLiteral("DemoComp"));
    ASSERT_NE(board, nullptr);
    bool movedOn = false;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        CPropSht3 *wizard = wizardForAnExistingRoot(dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        CNewDiagWiz1 *first = wizard->first();
        first->setRoot(static_cast<CDictObj *>(board));
        // Enter on the first page's choice is Next; on the last page's, Finish.
        QTest::keyClick(first->techCombo(), Qt::Key_Return);
        // The page is compared here because the wizard is gone after the command. If Enter did
        // nothing the wizard is cancelled, so Finish cannot hide the failure.
        movedOn = wizard->currentPage() != first;
        if (!movedOn)
            return int(QDialog::Rejected);
        return finish(*wizard);
    }};
    const size_t count = viewsOfType(OrgChart).size();
    const QModelIndex charts = m_app.treeGroup(m_demo, OrgChart);
    ASSERT_TRUE(m_app.contextCommand(m_demo, charts, CTreeVw::CmdAdd))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(movedOn);
    EXPECT_EQ(viewsOfType(OrgChart).size(), count + 1);
}

TEST(NewDiagramWizardNamesTest, ANewChartAndItsNewRootAreNamedAfterTheirTypes)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    // A new project is used instead of the demo, so no older chart or unit can push the proposed
    // numbers above 1.
    CProjDoc *doc = app.newProject(QStringLiteral("Names"));
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    QString proposed;
    QString proposedWithoutRoot;
    app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        CPropSht3 *wizard = wizardForAnExistingRoot(dialog, OrgChart);
        if (!wizard)
            return int(QDialog::Rejected);
        CNewDiagWiz1 *first = wizard->first();
        // Read while an existing root is asked for but none is chosen, so the name can be built
        // from the chart type and a number alone.
        proposedWithoutRoot = first->name();
        // Asking for a new root changes the proposal: the root's own name, "Organisation unit 1",
        // then follows the chart type in place of the bare number.
        first->setRootChoice(CNewDiagWiz1::NewRoot);
        proposed = first->name();
        return finish(*wizard);
    }};
    ASSERT_TRUE(app.menuCommand(CProjDoc::CmdNewDiagram)) << qPrintable(app.prompt().boxTexts());
    // No proposal is a bare number: each names the type.
    EXPECT_EQ(proposedWithoutRoot, QStringLiteral("Organisation chart 1"));
    EXPECT_EQ(proposed, QStringLiteral("Organisation chart Organisation unit 1"));
    CDiagObj *chart = nullptr;
    // The loop keeps the last diagram it finds; in a project that was just created this is the one
    // the wizard made.
    for (const auto &obj : doc->GetObjList()) {
        if (auto *diagram = dynamic_cast<CDiagObj *>(obj.get()))
            chart = diagram;
    }
    ASSERT_NE(chart, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_EQ(chart->GetName(), proposed);
    // The new root unit has the name the chart's name gave it, and its box
    // shows it.
    ASSERT_NE(chart->root(), nullptr);
    // The chart's name without the leading "Organisation chart " is the root's name, so the chart
    // and its root stay in step.
    EXPECT_EQ(chart->root()->GetName(), QStringLiteral("Organisation unit 1"));
    ASSERT_EQ(chart->symbols().size(), 1u);
    // The single box shows the very object held as the chart's root, not a second unit of the same
    // name.
    EXPECT_EQ(chart->symbols().front()->GetShownElement(), chart->root());
}
