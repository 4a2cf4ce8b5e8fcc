// Adding objects to a diagram with the object tools of the diagram's tool bar
// in the running program, through the select-or-create object dialog.
#include "DiagramEditorFixture.h"

#include <CDlgSelObj.h>
#include <CRelListCtrl.h>
#include <ToolTables.h>

#include <CDiagRelType.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <SelObjRequest.h>

#include <CommandId.h>
#include <NumberedMessages.h>
#include <Prompt.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Starts object tools from the tool bar, clicks in a diagram view, and checks which objects and
// symbols the click leaves in the document. A test queues its dialog and box answers in
// m_app.prompt() and then clicks, because the click is what brings the dialog up. The fixture
// picks one diagram, opens its view and looks up the activity tool's type, and its tests share
// these three. The eligibility test leaves the tool out and calls PromptNewDictObj directly with a
// request of its own. The test on a tree finds its own diagram, since the fixture passes over that
// kind.
constexpr int AddActivity = 33029;

// Answers the select-or-create dialog: types a name (as keys do, so that the
// list follows) and presses OK.
ScriptedPrompt::DialogAnswer typeAndOk(const QString &name, QStringList *listed = nullptr)
{
    // The name is captured by value, but listed stays a plain pointer: the caller's list has to
    // live until the dialog has been answered.
    return [name, listed](QDialog &dialog) {
        auto *sel = qobject_cast<CDlgSelObj *>(&dialog);
        // A dialog of another kind is turned down, so the name is never typed into it and the test
        // fails on the object it then misses.
        if (!sel)
            return int(QDialog::Rejected);
        // The rows are copied before the typing, because the list changes with the name. The
        // caller thus gets what was offered at first, not what matched in the end.
        if (listed) {
            for (int i = 0; i < sel->list()->topLevelItemCount(); ++i)
                listed->append(sel->list()->topLevelItem(i)->text(0));
        }
        // With the whole proposal selected, the first key replaces it; otherwise the name would be
        // added to the proposed text.
        sel->nameEdit()->selectAll();
        QTest::keyClicks(sel->nameEdit(), name);
        // click() runs the button's slots before it returns, so result() can be read straight
        // after it.
        sel->buttons()->button(QDialogButtonBox::Ok)->click();
        return sel->result();
    };
}

// Opens a diagram that has the activity tool and is not of generation kind 1 or 2, with zoom and
// grid set so that a click can be compared with the place of the symbol it makes.
class DiagramObjectToolTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        // There is no break, so the last diagram that fits is the one used.
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (type && !type->IsGenKind1Or2() && FindToolType(diagram->type(), AddActivity))
                m_diagram = diagram;
        }
        ASSERT_NE(m_diagram, nullptr);
        // Set before the view opens. With snapping on, a new symbol could move off the clicked
        // point, and the comparison of centres would fail.
        m_diagram->m_zoom = 100;
        m_diagram->m_snapToGrid = 0;
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
        m_view->UpdateScrollSizes(false);
        m_toolType = dynamic_cast<CDiagRelType *>(FindToolType(m_diagram->type(), AddActivity));
        ASSERT_NE(m_toolType, nullptr);
    }

    // A pixel of empty space well inside the diagram.
    QPoint emptyPixel()
    {
        // Logical y grows upwards, so the scan starts at the bottom, 1440 units inside the edges,
        // and goes on in steps of 360. With left and bottom at 0 the first point is (1440, 1440),
        // and its probe spans x 540 to 2340 and y 840 to 2040. The first point whose probe meets
        // no symbol is returned as a pixel of the view.
        const Rect &e = m_diagram->extent();
        for (int y = e.bottom + 1440; y < e.top - 1440; y += 360) {
            for (int x = e.left + 1440; x < e.right - 1440; x += 360) {
                const Rect probe(x - 900, y + 600, x + 900, y - 600);
                if (!m_diagram->FindSymbolInRect(probe, nullptr, nullptr, nullptr))
                    return pixelOf(m_view, Point(x, y));
            }
        }
        // A null point tells that no place was free.
        return QPoint();
    }

    // Returns the match with index nth, counted from 0 in the order of the document's list, or
    // null if there are fewer. The count goes down on a matching name and on nothing else: with
    // nth 1 the first match compares 1 with 0 and is passed over, the second compares 0 with 0 and
    // is returned.
    CDictObj *objectNamed(const QString &name, int nth = 0) const
    {
        for (const auto &obj : m_doc->GetObjList()) {
            auto *dict = dynamic_cast<CDictObj *>(obj.get());
            if (dict && dict->GetName() == name && nth-- == 0)
                return dict;
        }
        return nullptr;
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
    // Its m_dictType is the type of object the tool makes. The tests compare new objects with it
    // and use it to plant objects of their own.
    CDiagRelType *m_toolType = nullptr;
};

} // namespace

TEST_F(DiagramObjectToolTest, ANewNamedActivityIsPlacedCentredOnTheClickInOneStep)
{
    ASSERT_TRUE(m_app.toolBarCommand(AddActivity));
    EXPECT_EQ(m_view->currentType(), m_toolType);
    const QPoint at = emptyPixel();
    ASSERT_FALSE(at.isNull());
    const size_t symbolsBefore = m_diagram->symbols().size();
    m_app.prompt().dialogAnswers = {typeAndOk(QStringLiteral("Zebra crossing"))};
    click(m_view, at);

    CDictObj *made = objectNamed(QStringLiteral("Zebra crossing"));
    ASSERT_NE(made, nullptr) << qPrintable(m_app.prompt().dialogsRun.join(','))
                             << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(made->type(), m_toolType->m_dictType);
    ASSERT_EQ(m_diagram->symbols().size(), symbolsBefore + 1);
    // The new symbol is expected at the end of the list, after those that were there before.
    CDiagRel *symbol = m_diagram->symbols().back();
    EXPECT_EQ(symbol->type(), m_toolType);
    EXPECT_EQ(symbol->GetShownElement(), made);
    // The clicked pixel is turned into logical units, the ones symbols are measured in; a
    // difference of up to 8 units each way is accepted.
    const Point centre = m_view->DPtoLP(Point(at));
    EXPECT_LE(std::abs(symbol->GetCenter().x - centre.x), 8);
    EXPECT_LE(std::abs(symbol->GetCenter().y - centre.y), 8);
    // The select tool is current again, with the new symbol selected.
    EXPECT_EQ(m_view->currentType(), nullptr);
    // Comparing the whole list also shows that nothing else is selected.
    EXPECT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{symbol});

    // One undo step takes both away.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(objectNamed(QStringLiteral("Zebra crossing")), nullptr);
    EXPECT_EQ(m_diagram->symbols().size(), symbolsBefore);
    // The undo has taken the symbol away, so the selection must not go on pointing to it.
    EXPECT_TRUE(m_view->GetSelectedSymbols().empty());
}

// The dialog opens with the focus in the name, its proposal selected: what
// the user types at once replaces it.
TEST_F(DiagramObjectToolTest, TheNameDialogTakesTypingAtOnce)
{
    ASSERT_TRUE(m_app.toolBarCommand(AddActivity));
    QString focused;
    m_app.prompt().dialogAnswers = {[&focused](QDialog &dialog) {
        auto *sel = qobject_cast<CDlgSelObj *>(&dialog);
        if (!sel)
            return int(QDialog::Rejected);
        // focusWidget() gives null while no window of the program is active. The dialog is
        // therefore shown and activated before the focus is read; if that fails, focused stays
        // empty and the check after the click reports it.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog))
            return int(QDialog::Rejected);
        QWidget *focus = QApplication::focusWidget();
        // Noted before the comparison, so that a failure names the widget that had the focus
        // instead.
        focused = focus ? focus->metaObject()->className() : QStringLiteral("none");
        if (focus != sel->nameEdit())
            return int(QDialog::Rejected);
        // No selectAll() here: the object gets exactly this name only if the dialog itself has
        // selected its proposal.
        QTest::keyClicks(focus, QStringLiteral("Typed at once"));
        sel->buttons()->button(QDialogButtonBox::Ok)->click();
        return sel->result();
    }};
    click(m_view, emptyPixel());
    EXPECT_EQ(focused, QStringLiteral("QLineEdit"));
    EXPECT_NE(objectNamed(QStringLiteral("Typed at once")), nullptr)
        << qPrintable(m_app.prompt().boxTexts());
}

TEST_F(DiagramObjectToolTest, CancellingTheDialogLeavesNothing)
{
    ASSERT_TRUE(m_app.toolBarCommand(AddActivity));
    const size_t objects = m_doc->GetObjList().size();
    // Rejected without touching the dialog, as Cancel would do.
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Rejected); }};
    click(m_view, emptyPixel());
    EXPECT_EQ(m_doc->GetObjList().size(), objects);
}

TEST_F(DiagramObjectToolTest, ANameTypedLikeAnExistingObjectsAsksAndNoMakesASecondOne)
{
    // An activity that is not on this diagram yet.
    auto *type = dynamic_cast<CObjType *>(m_toolType->m_dictType);
    ASSERT_NE(type, nullptr);
    const int32_t trx = m_doc->BeginUndoTrx();
    // The pointer is not kept, as the document's list leads back to the object. It is made before
    // the click, so it comes first among those of its name.
    new CDictObj(m_doc, type, QStringLiteral("Sorting"));
    m_doc->EndUndoTrx(trx);

    ASSERT_TRUE(m_app.toolBarCommand(AddActivity));
    QStringList listed;
    m_app.prompt().dialogAnswers = {typeAndOk(QStringLiteral("Sorting"), &listed)};
    m_app.prompt().boxAnswers = {MsgBox::IdNo};
    click(m_view, emptyPixel());
    EXPECT_TRUE(listed.contains(QStringLiteral("Sorting"))) << qPrintable(listed.join(','));
    ASSERT_EQ(m_app.prompt().boxes.size(), 1) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(m_app.prompt().boxes.front().text.startsWith(
        QStringLiteral("The name you entered matches an existing")));
    // Index 1 asks for a second object of that name, beside the planted one.
    EXPECT_NE(objectNamed(QStringLiteral("Sorting"), 1), nullptr);

    // Yes takes the existing one instead.
    ASSERT_TRUE(m_app.toolBarCommand(AddActivity));
    m_app.prompt().dialogAnswers = {typeAndOk(QStringLiteral("Sorting"))};
    m_app.prompt().boxAnswers = {MsgBox::IdYes};
    click(m_view, emptyPixel());
    // The first one is offered (the second is on the diagram now) and taken.
    EXPECT_EQ(objectNamed(QStringLiteral("Sorting"), 2), nullptr);
    EXPECT_EQ(m_diagram->symbols().back()->GetShownElement(),
              objectNamed(QStringLiteral("Sorting")));
}

TEST_F(DiagramObjectToolTest, ANewNameThatOnlyBeginsLikeAnObjectsMakesANewObject)
{
    auto *type = dynamic_cast<CObjType *>(m_toolType->m_dictType);
    const int32_t trx = m_doc->BeginUndoTrx();
    new CDictObj(m_doc, type, QStringLiteral("Sales"));
    m_doc->EndUndoTrx(trx);
    ASSERT_TRUE(m_app.toolBarCommand(AddActivity));
    // The typed name begins with the whole name of a listed object. It has to count as a new name,
    // without the question that an equal name brings up.
    m_app.prompt().dialogAnswers = {typeAndOk(QStringLiteral("Sales 2"))};
    click(m_view, emptyPixel());
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_NE(objectNamed(QStringLiteral("Sales 2")), nullptr);
}

TEST_F(DiagramObjectToolTest, OnlyExistingWithExactlyOneEligibleTakesItWithMessage4)
{
    auto *type = dynamic_cast<CObjType *>(m_toolType->m_dictType);
    SelObjRequest request;
    request.allowedTypes.push_back(type);
    request.excluded = m_diagram;
    // Filled by CountEligibleObjs with the candidate it found.
    CObj *one = nullptr;
    // Leave exactly one activity that is not on the diagram.
    for (const auto &obj : m_doc->GetObjList()) {
        // Whatever is still eligible goes on the request's own exclusion list; the document stays
        // as it is. The object made after this loop is then the single candidate.
        if (request.IsEligible(obj.get()))
            request.excludedList.push_back(obj.get());
    }
    const int32_t trx = m_doc->BeginUndoTrx();
    auto *only = new CDictObj(m_doc, type, QStringLiteral("Only one"));
    ASSERT_EQ(request.CountEligibleObjs(m_doc, &one), 1);
    EXPECT_EQ(one, only);
    // status works both ways: it goes in as the mode and comes back as the outcome, here 2. That
    // is why it is set again before each further call.
    int status = SelObjRequest::ExistingOnly;
    CDictObj *got = PromptNewDictObj(m_doc, true, &status, type, &request);
    m_doc->EndUndoTrx(trx);
    EXPECT_EQ(got, only);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty());
    EXPECT_EQ(PendingMsgNumber(), 4u);

    // For a symbol of a special kind the user sees the one candidate and may
    // decline it.
    CDiagRel *special = m_diagram->symbols().front();
    // The kind belongs to the type, which other symbols may share, so the old value is put back
    // right after the call. The check in between is an EXPECT, which lets the test run on to that
    // line even when it fails.
    auto *specialType =
        const_cast<CDiagRelType *>(dynamic_cast<const CDiagRelType *>(special->type()));
    ASSERT_NE(specialType, nullptr);
    const int32_t kind = specialType->m_kind;
    specialType->m_kind = 2;
    // The request is used again, so the result of the call before is cleared first.
    request.result = nullptr;
    status = SelObjRequest::ExistingOnly;
    m_app.prompt().dialogsRun.clear();
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Rejected); }};
    EXPECT_EQ(PromptNewDictObj(m_doc, true, &status, type, &request, special), nullptr);
    specialType->m_kind = kind;
    EXPECT_EQ(m_app.prompt().dialogsRun.size(), 1)
        << qPrintable(m_app.prompt().dialogsRun.join(','));
    EXPECT_EQ(PendingMsgNumber(), 6u);
    // A plain symbol takes it unasked.
    request.result = nullptr;
    status = SelObjRequest::ExistingOnly;
    m_app.prompt().dialogsRun.clear();
    // The same symbol is passed as before and its type has its own kind back, so the kind alone
    // decides whether the user is asked.
    EXPECT_EQ(PromptNewDictObj(m_doc, true, &status, type, &request, special), only);
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty());

    // With none left: message 5 and nothing.
    request.excludedList.push_back(only);
    status = SelObjRequest::ExistingOnly;
    EXPECT_EQ(PromptNewDictObj(m_doc, true, &status, type, &request), nullptr);
    EXPECT_EQ(PendingMsgNumber(), 5u);
}

TEST_F(DiagramObjectToolTest, WithOneObjectToChooseTheToolStillLetsTheUserNameANewOne)
{
    // Every activity but one is on the diagram already.
    auto *type = dynamic_cast<CObjType *>(m_toolType->m_dictType);
    // This request serves to find and count objects here. The tool is not given it, so other
    // candidates have to leave the document itself; putting them on excludedList would not hide
    // them from the dialog.
    SelObjRequest request;
    request.allowedTypes.push_back(type);
    request.excluded = m_diagram;
    int32_t trx = m_doc->BeginUndoTrx();
    for (const auto &obj : m_doc->GetObjList()) {
        if (request.IsEligible(obj.get()))
            obj->Delete(CObj::DeleteUndo, m_doc, true);
    }
    new CDictObj(m_doc, type, QStringLiteral("The only one"));
    m_doc->EndUndoTrx(trx);
    CObj *one = nullptr;
    ASSERT_EQ(request.CountEligibleObjs(m_doc, &one), 1);

    ASSERT_TRUE(m_app.toolBarCommand(AddActivity));
    QStringList listed;
    m_app.prompt().dialogAnswers = {typeAndOk(QStringLiteral("Another one"), &listed)};
    click(m_view, emptyPixel());
    EXPECT_EQ(listed, QStringList{QStringLiteral("The only one")});
    EXPECT_NE(objectNamed(QStringLiteral("Another one")), nullptr)
        << qPrintable(m_app.prompt().boxTexts());
    // Message 4 belongs to taking the one candidate unasked, which the tool must not do here.
    EXPECT_NE(PendingMsgNumber(), 4u);
}

// Uses the plain fixture and looks for a diagram of generation kind 1 or 2 that has the
// line-and-unit tool.
TEST_F(DiagramEditorFixture, OnATreeANewUnitHangsBelowTheClickedParentWithItsLineInOneStep)
{
    constexpr int AddLineUnit = 33025;
    CDiagObj *diagram = nullptr;
    for (CDiagObj *d : diagrams()) {
        const auto *type = dynamic_cast<const CDictVwObjType *>(d->type());
        if (type && type->IsGenKind1Or2() && FindToolType(d->type(), AddLineUnit))
            diagram = d;
    }
    ASSERT_NE(diagram, nullptr);
    diagram->m_zoom = 100;
    CDiagVw *view = openFromTree(diagram);
    ASSERT_NE(view, nullptr);
    view->UpdateScrollSizes(false);
    // The demo's chart fills its diagram: the unit finds its place right of
    // its siblings, and the diagram grows to hold it.
    CDiagRelRect *parent = rectsOf(diagram).front();
    const size_t children = parent->m_outgoing.size();
    const size_t symbols = diagram->symbols().size();
    const Size size = diagram->size();
    ASSERT_TRUE(m_app.toolBarCommand(AddLineUnit));
    m_app.prompt().dialogAnswers = {typeAndOk(QStringLiteral("Night shift"))};
    // The click goes on the parent's symbol, not on empty space: that is how the tool learns where
    // the new unit belongs.
    click(view, pixelOf(view, parent->GetCenter()));
    EXPECT_GT(diagram->size().cx, size.cx);
    ASSERT_EQ(parent->m_outgoing.size(), children + 1) << qPrintable(m_app.prompt().boxTexts());
    CDiagRelLine *line = parent->m_outgoing.back();
    CDiagRelRect *child = line->target();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetShownElement()->GetName(), QStringLiteral("Night shift"));
    // Below the parent, overlapping nothing, the line joining the two outlines.
    const Rect p = NormalizeLogRect(parent->GetRect());
    const Rect c = NormalizeLogRect(child->GetRect());
    // Logical y grows upwards, so below means that the child's top has the smaller value.
    EXPECT_LT(c.top, p.bottom);
    std::vector<CDiagRel *> skip = {line};
    // The child fills this rectangle and its line touches it, so both are left out of the search.
    EXPECT_FALSE(diagram->FindSymbolInRect(c, child, &skip, nullptr));
    // The line must stand for a relation in the document that joins the same two objects, not just
    // for a stroke between their symbols.
    auto *rel = dynamic_cast<CDictRel *>(line->GetShownElement());
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->m_source, parent->GetShownElement());
    EXPECT_EQ(rel->m_target, child->GetShownElement());

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(parent->m_outgoing.size(), children);
    EXPECT_EQ(diagram->symbols().size(), symbols);
    // The undo has to give back the diagram's old size too, not only remove the symbols.
    EXPECT_EQ(diagram->size(), size);
}

TEST_F(DiagramObjectToolTest, NewStartAndEndSymbolsHoldTheirNamesInsideTheirOutline)
{
    constexpr int AddStart = 33031;
    constexpr int AddEnd = 33032;
    struct Case
    {
        int command;
        QString name;
    };
    for (const Case &c : {Case{AddStart, QStringLiteral("Customer walks in")},
                          Case{AddEnd, QStringLiteral("Bicycle delivered to the customer")},
                          Case{AddStart, QStringLiteral("Go")}}) {
        SCOPED_TRACE(qPrintable(c.name));
        ASSERT_TRUE(m_app.toolBarCommand(c.command));
        m_app.prompt().dialogAnswers = {typeAndOk(c.name)};
        click(m_view, emptyPixel());
        CDictObj *made = objectNamed(c.name);
        ASSERT_NE(made, nullptr) << qPrintable(m_app.prompt().boxTexts());
        CDiagRelRect *symbol = nullptr;
        for (CDiagRelRect *rect : rectsOf(m_diagram)) {
            if (rect->GetShownElement() == made)
                symbol = rect;
        }
        ASSERT_NE(symbol, nullptr);
        // Drawn, every text's corners lie inside the ellipse.
        m_view->viewport()->grab();
        const Rect r = NormalizeLogRect(symbol->m_rect);
        const double a = r.width() / 2.0;
        const double b = (r.top - r.bottom) / 2.0;
        const Point centre = symbol->GetCenter();
        int texts = 0;
        Rect text;
        // The index runs until a line has no rectangle; lines of no width are passed over and not
        // counted.
        for (int i = 0; symbol->GetTextLineRect(i, &text); ++i) {
            text = NormalizeLogRect(text);
            if (text.width() == 0)
                continue;
            ++texts;
            for (const Point &p : {Point(text.left, text.top), Point(text.right, text.top),
                                   Point(text.left, text.bottom), Point(text.right, text.bottom)}) {
                // Offsets are measured in half-axes, so a corner is inside when the squares add up
                // to at most 1. With a width of 432, a is 216: a corner 108 to the right gives
                // 0.5, and with dy 0.8 the sum is 0.89, inside, while dy 0.9 gives 1.06, outside.
                // An ellipse is convex, so four corners inside put the whole rectangle inside.
                const double dx = (p.x - centre.x) / a;
                const double dy = (p.y - centre.y) / b;
                EXPECT_LE(dx * dx + dy * dy, 1.0)
                    << p.x << "," << p.y << " outside " << r.left << "," << r.top << "," << r.right
                    << "," << r.bottom;
            }
        }
        // Without this, a symbol with no text at all would pass.
        EXPECT_GT(texts, 0);
        // A short name keeps the template's size.
        if (c.name == QStringLiteral("Go")) {
            EXPECT_EQ(r.width(), 432);
        }
    }
}
