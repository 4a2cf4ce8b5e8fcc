// The per-relation submenus of a symbol's context menu in the running
// program, and the add-or-replace action they offer.
#include "DiagramEditorFixture.h"

#include <CDlgSelObj.h>
#include <CRelListCtrl.h>
#include <RelSubmenus.h>

#include <CMainFrame.h>

#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CLayTempl.h>
#include <CLayTemplObj.h>

#include <MenuBuilder.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>

namespace {

// Runs a symbol's context menu and the add-or-replace command behind it in the real program, and
// checks the menu entries, the messages and the relations left in the project. A test first
// settles on a symbol, its object and a relation type, either searched for in the demo or taken
// from a small project built in the test. It then puts relation text lines into that symbol's
// layout template, since the submenus follow from those lines. The diagram must be open before the
// menu is asked for or a command is sent, because both work through the view's selection.
class DiagramRelSubmenuTest : public DiagramEditorFixture
{
protected:
    // A rectangle on a diagram that is no tree whose object is the source of
    // `wanted` relations of one type (with plain, a type without an
    // intermediate object); false when the demo has none.
    bool findFixture(long wanted = 2, bool plain = false)
    {
        // The first match wins, and the members are written only then, so a failed search leaves
        // them as they were and can be repeated with other arguments.
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (!type || type->IsGenKind1Or2())
                continue;
            for (CDiagRelRect *rect : rectsOf(diagram)) {
                auto *obj = dynamic_cast<CDictObj *>(rect->GetShownElement());
                if (!obj || !rect->layTempl())
                    continue;
                for (CDictRel *rel : obj->m_outgoing) {
                    // The count includes rel itself, so it is at least 1; a wanted of 1 means that
                    // the type occurs once on the object.
                    const auto count = std::count_if(
                        obj->m_outgoing.begin(), obj->m_outgoing.end(),
                        [rel](const CDictRel *r) { return r->m_type == rel->m_type; });
                    const auto *relType = dynamic_cast<const CDictRelType *>(rel->m_type.get());
                    // Only this relation's target is checked, so where two relations of the type
                    // exist the other one may still lack a target.
                    if (count == wanted && rel->m_target && relType && !(plain && relType->m_sub)) {
                        m_diagram = diagram;
                        m_rect = rect;
                        m_object = obj;
                        m_relType = dynamic_cast<CDictRelType *>(rel->m_type.get());
                        return m_relType != nullptr;
                    }
                }
            }
        }
        return false;
    }

    // Adds a text line to the rectangle's template: over one step (kind 2)
    // or two (kind 3) of the relation type, outgoing to the target.
    CLayTemplObj *addLine(int32_t kind)
    {
        auto line = std::make_unique<CLayTemplObj>();
        line->m_type = kind;
        // Every step gets the same type and direction whichever kind is passed, so a two-step line
        // follows the same relation type twice.
        for (auto &step : line->m_steps) {
            step.relType.set(m_relType);
            step.relStart = 1;
            step.relEnd = 2;
        }
        // The template takes ownership; the returned pointer lets a test go on adjusting the line.
        return m_rect->layTempl()->addObject(std::move(line));
    }

    std::unique_ptr<QMenu> contextMenu()
    {
        // The symbol has to be selected and current first, as a right click would leave it.
        m_view->Select(m_rect, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
        std::unique_ptr<QMenu> menu(
            m_view->createContextMenu(Point(pixelOf(m_view, m_rect->GetCenter())),
                                      m_app.frame()->menuBuilder(), m_app.frame()));
        // The menu is not popped up here, so Qt does not send this signal by itself and slots that
        // wait for it would not run.
        if (menu)
            Q_EMIT menu->aboutToShow();
        return menu;
    }

    size_t relationCount() const
    {
        // Relations live in the same list as the other objects, so the cast picks them out,
        // whatever their type.
        size_t n = 0;
        for (const auto &obj : m_doc->GetObjList())
            n += dynamic_cast<const CDictRel *>(obj.get()) ? 1 : 0;
        return n;
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
    CDiagRelRect *m_rect = nullptr;
    CDictObj *m_object = nullptr;
    CDictRelType *m_relType = nullptr;
};

} // namespace

TEST_F(DiagramRelSubmenuTest, ASubmenuPerRelationLineWithItsTwoEntries)
{
    if (!findFixture())
        GTEST_SKIP() << "the demo has no object with two relations of one type";
    m_view = openFromTree(m_diagram);
    ASSERT_NE(m_view, nullptr);

    // No such line: no separator, no submenu.
    std::unique_ptr<QMenu> plain = contextMenu();
    ASSERT_NE(plain, nullptr);
    // Taken before any line is added, this shows that the entries found later come from the two
    // lines below.
    EXPECT_EQ(MenuBuilder::findCommandAction(plain->actions(), RelSubmenus::CmdFirstAddOrReplace),
              nullptr);

    addLine(CLayTemplObj::SourceOneStep);
    addLine(CLayTemplObj::SourceTwoSteps);
    // The index counts from zero: 1 is the second line, and nothing at 2 proves there are exactly
    // two.
    EXPECT_NE(RelSubmenus::FindNthEntryOfKind2Or3(m_rect, 1), nullptr);
    EXPECT_EQ(RelSubmenus::FindNthEntryOfKind2Or3(m_rect, 2), nullptr);
    std::unique_ptr<QMenu> menu = contextMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> items = menu->actions();
    // The separator and the two submenus are the last three items: of 10 items they are 7, 8 and
    // 9. Fewer than three would make the indexes negative.
    ASSERT_GE(items.size(), 3);
    QAction *firstPopup = items[items.size() - 2];
    EXPECT_TRUE(items[items.size() - 3]->isSeparator());
    ASSERT_NE(firstPopup->menu(), nullptr);
    EXPECT_EQ(firstPopup->text(), m_relType->m_isRef->GetTypeName(1));
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        QMenu *popup = items[items.size() - 2 + r]->menu();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->actions().size(), 2);
        EXPECT_EQ(popup->actions()[0]->text(),
                  QStringLiteral("&Add or Replace Object (new or existing)"));
        EXPECT_EQ(popup->actions()[1]->text(), QStringLiteral("&Properties..."));
        // Each line has its own command numbers: the first uses 33139 and 33133, the second 33140
        // and 33134.
        EXPECT_NE(MenuBuilder::findCommandAction(popup->actions(), 33139 + r), nullptr);
        EXPECT_NE(MenuBuilder::findCommandAction(popup->actions(), 33133 + r), nullptr);
    }
    // Properties want exactly one related object: the line reaches two.
    EXPECT_FALSE(m_app.isEnabled(33133));
    EXPECT_TRUE(m_app.isEnabled(33139));
    // Selecting or removing the existing ones is never offered.
    EXPECT_FALSE(m_app.isEnabled(33145));
    EXPECT_FALSE(m_app.isEnabled(33151));
}

TEST_F(DiagramRelSubmenuTest, TwoIntermediateObjectsRefuseWithMessage84AndChangeNothing)
{
    if (!findFixture())
        GTEST_SKIP() << "the demo has no object with two relations of one type";
    m_view = openFromTree(m_diagram);
    ASSERT_NE(m_view, nullptr);
    addLine(CLayTemplObj::SourceTwoSteps);
    std::unique_ptr<QMenu> menu = contextMenu();
    QAction *add =
        MenuBuilder::findCommandAction(menu->actions(), RelSubmenus::CmdFirstAddOrReplace);
    // The entry is enabled although the command will refuse; the refusal comes only when it is
    // triggered.
    ASSERT_TRUE(add && add->isEnabled());
    const size_t objects = m_doc->GetObjList().size();
    // The object list contains the relations too, so the second count also catches a relation
    // swapped for some other object.
    const size_t relations = relationCount();
    add->trigger();
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(QStringLiteral("There are 2 intermediate")))
        << qPrintable(m_app.prompt().boxes[0].text);
    // The refusal comes before the object choice is opened.
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty());
    EXPECT_EQ(m_doc->GetObjList().size(), objects);
    EXPECT_EQ(relationCount(), relations);
}

TEST_F(DiagramRelSubmenuTest, ChoosingAnObjectAlreadyRelatedRefusesWithMessage64)
{
    // A type without an intermediate object is needed; an object with a single relation is tried
    // first, then one with two.
    if (!findFixture(1, true) && !findFixture(2, true))
        GTEST_SKIP() << "the demo has no object with two relations of one type";
    m_view = openFromTree(m_diagram);
    ASSERT_NE(m_view, nullptr);
    addLine(CLayTemplObj::SourceOneStep);
    CDictObj *related = nullptr;
    // There is no break, so with two relations of the type the last one's target is picked.
    for (CDictRel *rel : m_object->m_outgoing) {
        if (rel->m_type == m_relType)
            related = rel->m_target;
    }
    ASSERT_NE(related, nullptr);
    const size_t relations = relationCount();
    bool replaceOffered = false;
    // The answer must be in place before the command is sent, because the dialog runs inside that
    // call.
    m_app.prompt().dialogAnswers = {[&](QDialog &d) {
        auto &dialog = dynamic_cast<CDlgSelObj &>(d);
        replaceOffered = dialog.replaceBox()->isEnabled() || !dialog.replaceBox()->isHidden();
        // The related object is picked from the list.
        CRelListCtrl *list = dialog.list();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->elementOf(list->topLevelItem(i)) == related) {
                list->setCurrentItem(list->topLevelItem(i));
                list->topLevelItem(i)->setSelected(true);
                // Selecting an item in code does not emit itemClicked, so the click is signalled
                // by hand.
                Q_EMIT list->itemClicked(list->topLevelItem(i), 0);
            }
        }
        dialog.accept();
        return dialog.result();
    }};
    m_view->Select(m_rect, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    ASSERT_TRUE(m_app.command(RelSubmenus::CmdFirstAddOrReplace));
    EXPECT_TRUE(replaceOffered);
    ASSERT_FALSE(m_app.prompt().boxes.isEmpty())
        << qPrintable(m_app.prompt().dialogsRun.join(",")) << " " << relationCount() - relations;
    EXPECT_TRUE(m_app.prompt().boxes.back().text.contains(QStringLiteral("already related")))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(relationCount(), relations);
}

TEST_F(DiagramRelSubmenuTest, AClickOnARelationTextLineThatShowsNothingAddsTheRelatedObject)
{
    // The only object has no relations, so a line over one step has nothing to show.
    m_doc = buildProject(QStringLiteral("Units"), QStringLiteral(R"(project "Units"
object top OUN "Top"
diagram chart OCH "Units"
symbol sTop chart S14 top 1000 -1000 2000 2400
)"));
    ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(diagrams().size(), 1u);
    m_diagram = diagrams().front();
    ASSERT_EQ(rectsOf(m_diagram).size(), 1u);
    m_rect = rectsOf(m_diagram).front();
    m_object = dynamic_cast<CDictObj *>(m_rect->GetShownElement());
    m_relType = dynamic_cast<CDictRelType *>(FindObjTypeById(5)); // the unit hierarchy
    ASSERT_TRUE(m_object && m_relType && m_rect->layTempl());
    CLayTemplObj *line = addLine(CLayTemplObj::SourceOneStep);
    line->m_position = 5; // in the middle of the symbol
    // First of the template's lines, so that it is the one hit where the
    // lines overlap.
    auto &lines = m_rect->layTempl()->m_objects;
    // The added line is last, so the rotation turns a, b, line into line, a, b. The elements are
    // moved, not recreated, and the pointer stays valid.
    std::rotate(lines.begin(), lines.end() - 1, lines.end());
    ASSERT_EQ(lines.front().get(), line);
    const int index = 0;
    m_diagram->m_zoom = 100;
    m_view = openFromTree(m_diagram);
    ASSERT_NE(m_view, nullptr);
    m_view->UpdateScrollSizes(false);
    pixelOf(m_view, m_rect->GetCenter());
    m_view->viewport()->repaint(); // painting measures the text lines
    Rect area;
    ASSERT_TRUE(m_rect->GetTextLineRect(index, &area));
    // Logical y grows upwards and pixel y downwards, so the rectangle is put in order again after
    // the mapping.
    const QPoint at = m_view->LPtoDP(NormalizeLogRect(area)).normalized().toQRect().center();
    // If another part were hit here, the clicks below would test something else.
    ASSERT_EQ(m_rect->HitTestPart(m_view->mapping(), Point(at)), line);

    // The first click only selects; the second, at the same spot on the selected symbol, opens the
    // dialog.
    click(m_view, at); // selects
    ASSERT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{m_rect});
    m_app.prompt().dialogAnswers = {[](QDialog &d) {
        auto *dialog = qobject_cast<CDlgSelObj *>(&d);
        // Any other dialog is turned down, and the count of CDlgSelObj runs below then tells what
        // happened.
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->nameEdit()->setText(QStringLiteral("Below"));
        dialog->accept();
        return dialog->result();
    }};
    click(m_view, at);
    EXPECT_EQ(m_app.prompt().dialogsRun.count(QStringLiteral("CDlgSelObj")), 1)
        << qPrintable(m_app.prompt().dialogsRun.join(","));
    ASSERT_EQ(m_object->m_outgoing.size(), 1u) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(m_object->m_outgoing.front()->m_type, m_relType);
    ASSERT_NE(m_object->m_outgoing.front()->m_target, nullptr);
    EXPECT_EQ(m_object->m_outgoing.front()->m_target->GetName(), QStringLiteral("Below"));
}
