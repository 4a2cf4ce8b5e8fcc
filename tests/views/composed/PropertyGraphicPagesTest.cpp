// The graphic pages of the property window: a symbol's on a diagram open in
// its editor, and the diagram's own.
#include "../../diagram/composed/DiagramEditorFixture.h"

#include <CMainFrame.h>

#include <CDiagFrm.h>
#include <CRulerBar.h>
#include <CDictButton.h>
#include <CDictCombo.h>
#include <CDictEdit.h>
#include <CPropPageGra.h>
#include <CPropPageGrd.h>
#include <CPropVw2.h>

#include <CAtrType.h>
#include <CObj.h>

#include <Variant.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
// The fixture looks through the demo's diagrams for a suitable rectangle symbol and opens that
// diagram in its editor. Two helpers bring up the property window on the symbol or on the diagram
// and return the graphic page, or null when the window shows something else. The tests then work
// the page's fields, buttons and checks and read the outcome from the model, the undo count and
// the editor's rulers. Activating the right frame comes before menu commands and typed keys, and
// queued events are processed before results that depend on them are read.
class PropertyGraphicPagesTest : public DiagramEditorFixture
{
protected:
    // A diagram of the demo with a rectangle symbol that has no shape of its own.
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        for (CDiagObj *d : diagrams()) {
            for (CDiagRelRect *rect : rectsOf(d)) {
                // The symbol must show an element and have no shape of its own, because a later
                // test expects the page to present the template's shape.
                if (rect->GetShownElement() && !rect->shape()) {
                    m_diagram = d;
                    m_symbol = rect;
                    break;
                }
            }
            // The inner break leaves only the loop over rectangles; this one ends the search, so
            // that m_diagram and m_symbol stay a pair.
            if (m_symbol)
                break;
        }
        ASSERT_NE(m_symbol, nullptr);
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
    }

    // The symbol clicked, then its properties from the View menu.
    CPropPageGra *symbolPage()
    {
        // The menu command goes to the active window, so the diagram's frame is brought forward
        // before the click and the command.
        m_view->GetParentFrame()->ActivateFrame();
        ComposedApp::processEvents();
        click(m_view, pixelOf(m_view, m_symbol->GetCenter()));
        EXPECT_TRUE(m_app.menuCommand(33023));
        ComposedApp::processEvents();
        m_props = qobject_cast<CPropVw2 *>(m_doc->propertyView());
        // A window that shows another element means the click missed the symbol, and the caller
        // gets null instead of a page on the wrong object.
        if (!m_props || m_props->shownElement() != m_symbol)
            return nullptr;
        CPropPageGra *page = m_props->graphicPage();
        // The page object can exist without being a tab of the sheet; indexOf then gives -1.
        if (m_props->sheet()->indexOf(page) < 0)
            return nullptr;
        m_props->sheet()->setCurrentWidget(page);
        ComposedApp::processEvents();
        return page;
    }

    // The diagram's own graphic page, from the View menu of its editor.
    CPropPageGrd *diagramPage()
    {
        m_view->GetParentFrame()->ActivateFrame();
        EXPECT_TRUE(m_app.menuCommand(33023));
        ComposedApp::processEvents();
        m_props = qobject_cast<CPropVw2 *>(m_doc->propertyView());
        if (!m_props)
            return nullptr;
        CPropPageGrd *page = m_props->diagramGraphicPage();
        if (m_props->sheet()->indexOf(page) < 0)
            return nullptr;
        m_props->sheet()->setCurrentWidget(page);
        ComposedApp::processEvents();
        // No symbol is clicked on this path, so the page has to confirm that it is showing the
        // fixture's diagram.
        return page->diagram() == m_diagram ? page : nullptr;
    }

    // Reads the attribute from the symbol itself rather than from the page, so a test sees what
    // was really stored.
    int32_t prop(int32_t atrId) const
    {
        Variant value;
        m_symbol->GetPropValue(ObjAtr(m_symbol, atrId), value);
        return value.longValue();
    }

    CDiagObj *m_diagram = nullptr;
    CDiagRelRect *m_symbol = nullptr;
    CDiagVw *m_view = nullptr;
    // Null until symbolPage or diagramPage has run; tests that open the page by their own steps
    // use a local pointer instead.
    CPropVw2 *m_props = nullptr;
};
} // namespace

TEST(LineWidthTable, PointsAreStoredInTenthsRoundedHalfUpAndNeverBelowMinusOne)
{
    // 1.25 points are 12.5 tenths and round up to 13, while 1.24 gives 12. Half up also holds
    // below zero: -0.05 is -0.5 tenths and becomes 0. -0.14 rounds to -1, and -3 would be -30 but
    // stops at -1.
    const struct
    {
        double points;
        int32_t stored;
    } cases[] = {{1.25, 13}, {1.24, 12},  {0, 0},   {-0.05, 0},
                 {-0.1, -1}, {-0.14, -1}, {-3, -1}, {0.5, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(CPropPageGra::LineWidthToStored(c.points), c.stored) << c.points;
}

TEST_F(PropertyGraphicPagesTest, TheSymbolPageStoresWidthsAndShowsTheTemplatesShape)
{
    CPropPageGra *page = symbolPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->field(CPropPageGra::IdShape)
                    ->text()
                    .endsWith(QStringLiteral(" (Default from LayoutTemplate!)")))
        << qPrintable(page->field(CPropPageGra::IdShape)->text());
    EXPECT_EQ(page->field(CPropPageGra::IdDiagramName)->text(), m_diagram->GetName());

    CDictEdit *width = page->lineWidthEdit();
    width->setFocus();
    width->selectAll();
    width->insert(QStringLiteral("1.25"));
    // The text is inserted by code, without leaving the field, so the signal that hands it over is
    // emitted by hand.
    Q_EMIT width->committed();
    EXPECT_EQ(prop(CDiagRel::AtrLineWidth), 13);
    // The field shows the stored value, not the typed one: 1.25 was kept as 13 tenths and reads
    // 1.3, with the locale's decimal sign.
    EXPECT_EQ(width->text(), QLocale().toString(1.3));
    ASSERT_TRUE(m_doc->OnEditUndo());
    EXPECT_NE(prop(CDiagRel::AtrLineWidth), 13);
}

TEST_F(PropertyGraphicPagesTest, ChoosingTheSameColourRecordsNoChange)
{
    CPropPageGra *page = symbolPage();
    ASSERT_NE(page, nullptr);
    // The undo count and the flags are noted first, since an unchanged colour must leave both as
    // they are.
    const int steps = m_doc->undoTrxCount();
    const uint32_t flags = m_symbol->m_flags;
    bool asked = false;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        asked = qobject_cast<QColorDialog *>(&dialog) != nullptr;
        return int(QDialog::Accepted); // the colour it opened with
    }};
    page->button(CPropPageGra::IdLineColour)->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(m_doc->undoTrxCount(), steps);
    EXPECT_EQ(m_symbol->m_flags, flags);

    // Another colour is the symbol's own from now on.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        // The parts 10, 20 and 30 are 0x0A, 0x14 and 0x1E in hexadecimal, hence the stored value
        // 0x0A141E expected below.
        static_cast<QColorDialog &>(dialog).setCurrentColor(QColor(10, 20, 30));
        return int(QDialog::Accepted);
    }};
    page->button(CPropPageGra::IdLineColour)->click();
    EXPECT_EQ(m_doc->undoTrxCount(), steps + 1);
    // This bit is set once the symbol has a line colour of its own.
    EXPECT_NE(m_symbol->m_flags & 0x1, 0u);
    // Stored as attribute values hold colours, red first; and the dialog
    // opens on it again.
    EXPECT_EQ(prop(CDiagRel::AtrLineColour), 0x0A141E);
    QColor opened;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        opened = static_cast<QColorDialog &>(dialog).currentColor();
        // Rejecting lets the test read the opening colour without storing anything.
        return int(QDialog::Rejected);
    }};
    page->button(CPropPageGra::IdLineColour)->click();
    EXPECT_EQ(opened, QColor(10, 20, 30));
}

TEST_F(PropertyGraphicPagesTest, TheDiagramPageSetsItsFlagsAndColours)
{
    m_view->GetParentFrame()->ActivateFrame();
    ASSERT_TRUE(m_app.menuCommand(33023));
    ComposedApp::processEvents();
    auto *props = qobject_cast<CPropVw2 *>(m_doc->propertyView());
    ASSERT_NE(props, nullptr);
    CPropPageGrd *page = props->diagramGraphicPage();
    ASSERT_GE(props->sheet()->indexOf(page), 0);
    props->sheet()->setCurrentWidget(page);
    ComposedApp::processEvents();
    ASSERT_EQ(page->diagram(), m_diagram);

    QCheckBox *grid = page->check(CPropPageGrd::IdShowGrid);
    // The test compares with the state it finds, so it holds whether the demo's diagram shows its
    // grid or not.
    const bool before = grid->isChecked();
    grid->click();
    Variant value;
    m_diagram->GetAtrValue(ObjAtr(m_diagram, 36), value);
    EXPECT_EQ(value.longValue() != 0, !before);

    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        static_cast<QColorDialog &>(dialog).setCurrentColor(QColor(0x12, 0x34, 0x56));
        return int(QDialog::Accepted);
    }};
    page->button(CPropPageGrd::IdBackground)->click();
    m_diagram->GetAtrValue(ObjAtr(m_diagram, 109), value);
    // The same layout as for the symbol's line colour, with red in the highest of the three bytes.
    EXPECT_EQ(value.longValue(), 0x123456);
}

TEST_F(PropertyGraphicPagesTest, TheDiagramPagesChoicesAskForAValueAndMoveOnlyByTypedCharacters)
{
    m_view->GetParentFrame()->ActivateFrame();
    ASSERT_TRUE(m_app.menuCommand(33023));
    ComposedApp::processEvents();
    auto *props = qobject_cast<CPropVw2 *>(m_doc->propertyView());
    ASSERT_NE(props, nullptr);
    CPropPageGrd *page = props->diagramGraphicPage();
    ASSERT_GE(props->sheet()->indexOf(page), 0);
    props->sheet()->setCurrentWidget(page);
    ComposedApp::processEvents();
    auto *units = qobject_cast<CDictCombo *>(page->combo(CPropPageGrd::IdUnits));
    ASSERT_NE(units, nullptr);
    // Choosing another entry needs at least two.
    ASSERT_GE(units->count(), 2);

    // Keyboard focus needs an active window, so the property window's frame comes forward before
    // the combo gets the focus.
    props->GetParentFrame()->ActivateFrame();
    units->setFocus(Qt::TabFocusReason);
    ComposedApp::processEvents();
    QLabel *pane = nullptr;
    for (QLabel *label : m_app.frame()->statusBar()->findChildren<QLabel *>()) {
        // The prompt is searched for by its text among the status bar's labels; pane stays null if
        // none shows it.
        if (label->text() == QLatin1String("Select a value from the list."))
            pane = label;
    }
    EXPECT_NE(pane, nullptr);

    // The arrows pass over the list; a typed character chooses, and is stored.
    const int at = units->currentIndex();
    const int32_t trx = m_doc->undoTrxCount();
    QTest::keyClick(units, Qt::Key_Down);
    EXPECT_EQ(units->currentIndex(), at);
    // Picks an entry that is certainly not the current one: the second when the first is chosen,
    // otherwise the first.
    const int other = at == 0 ? 1 : 0;
    // The first letter of the entry's text is typed, and that alone must select it.
    QTest::keyClicks(units, units->itemText(other).left(1));
    ComposedApp::processEvents();
    EXPECT_EQ(units->currentIndex(), other);
    EXPECT_EQ(m_doc->undoTrxCount(), trx + 1);

    // A read-only project: the choice refuses every key.
    m_doc->setReadOnly(true);
    // Reads the project's state into the page again, so that the combo learns of the read-only
    // flag.
    page->UpdateData(false);
    QTest::keyClicks(units, units->itemText(at).left(1));
    // The key typed belongs to the entry chosen at the start, so an accepted key would have moved
    // the combo back to it.
    EXPECT_EQ(units->currentIndex(), other);
    m_doc->setReadOnly(false);
}

TEST_F(PropertyGraphicPagesTest, TheDiagramPagesRulerChecksStoreInOneStepAndTheRulersFollow)
{
    CPropPageGrd *page = diagramPage();
    ASSERT_NE(page, nullptr);
    auto *frame = qobject_cast<CDiagFrm *>(m_view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    CDictButton *top = page->check(CPropPageGrd::IdRulerTop);
    ASSERT_NE(top, nullptr);
    const bool before = top->isChecked();
    // isHidden tells whether the ruler itself was hidden, regardless of whether the windows around
    // it are visible. Check and ruler must agree before anything is clicked.
    ASSERT_EQ(!frame->topRuler()->isHidden(), before);
    const int32_t steps = m_doc->undoTrxCount();

    // A read-only project: the click neither moves the check nor stores.
    m_doc->setReadOnly(true);
    page->UpdateData(false);
    top->click();
    EXPECT_EQ(top->isChecked(), before);
    EXPECT_EQ(m_doc->undoTrxCount(), steps);
    m_doc->setReadOnly(false);
    // The page is refreshed again after the project is writable, or it would still be in its
    // read-only state.
    page->UpdateData(false);

    // The space bar clicks: one undo step, and the diagram's window shows the new flag.
    m_props->GetParentFrame()->ActivateFrame();
    top->setFocus(Qt::TabFocusReason);
    QTest::keyClick(top, Qt::Key_Space);
    ComposedApp::processEvents();
    EXPECT_EQ(top->isChecked(), !before);
    EXPECT_EQ(m_doc->undoTrxCount(), steps + 1);
    // The stored field, the check and the ruler are tested separately, as each could lag behind
    // the others.
    EXPECT_EQ(m_diagram->m_rulerTop != 0, !before);
    EXPECT_EQ(!frame->topRuler()->isHidden(), !before);

    // Undone, the check and the ruler go back.
    ASSERT_TRUE(m_doc->OnEditUndo());
    ComposedApp::processEvents();
    EXPECT_EQ(m_diagram->m_rulerTop != 0, before);
    EXPECT_EQ(top->isChecked(), before);
    EXPECT_EQ(!frame->topRuler()->isHidden(), before);
}

TEST_F(PropertyGraphicPagesTest, TheDiagramPageRefusesASizeThatBreaksTheLimitsOrLosesSymbols)
{
    CPropPageGrd *page = diagramPage();
    ASSERT_NE(page, nullptr);
    CDictEdit *width = page->edit(CPropPageGrd::IdWidth);
    ASSERT_NE(width, nullptr);
    const Size size = m_diagram->size();
    const int32_t steps = m_doc->undoTrxCount();
    m_props->GetParentFrame()->ActivateFrame();
    ComposedApp::processEvents();

    // Lengths in model units (720 an inch), typed in the diagram's unit:
    // below one inch, beyond the largest drawing, and too narrow for the
    // symbols the diagram holds.
    const double perUnit = m_diagram->m_unit == 2 ? 720.0 : 720.0 / 2.54;
    // A unit of 2 means inches, 720 model units each; otherwise centimetres, about 283.46 each.
    // 360 model units are thus typed as 0.50 or 1.27, with the locale's decimal sign.
    const auto typed = [perUnit](int units) { return QLocale().toString(units / perUnit, 'f', 2); };
    const struct
    {
        int units;
        const char *message;
    } refused[] = {{360, "below absolute minimum"},
                   {70000, "exceeds absolute maximum"},
                   {800, "so all objects will fit"}};
    for (const auto &c : refused) {
        // Emptied for each case, so that the last box belongs to the width just typed.
        m_app.prompt().boxes.clear();
        width->setFocus(Qt::TabFocusReason);
        width->selectAll();
        QTest::keyClicks(width, typed(c.units));
        // Leaving the field with Tab triggers the check of the width. On refusal the focus must be
        // in the field again, with the diagram's size and the undo count unchanged.
        QTest::keyClick(width, Qt::Key_Tab);
        ComposedApp::processEvents();
        ASSERT_FALSE(m_app.prompt().boxes.isEmpty()) << c.units;
        EXPECT_TRUE(m_app.prompt().boxes.last().text.contains(QLatin1String(c.message)))
            << qPrintable(m_app.prompt().boxTexts());
        EXPECT_EQ(QApplication::focusWidget(), width) << c.units;
        EXPECT_EQ(m_diagram->size().cx, size.cx) << c.units;
        EXPECT_EQ(m_doc->undoTrxCount(), steps) << c.units;
    }

    // A width that holds the symbols is stored in one step.
    width->selectAll();
    // One inch wider than before, so the symbols that fitted still fit.
    QTest::keyClicks(width, typed(size.cx + 720));
    QTest::keyClick(width, Qt::Key_Tab);
    ComposedApp::processEvents();
    EXPECT_EQ(m_doc->undoTrxCount(), steps + 1) << qPrintable(m_app.prompt().boxTexts());
    // Only a change is expected, not an exact width, because the typed text has two decimals and
    // may not convert back to the same number of model units.
    EXPECT_NE(m_diagram->size().cx, size.cx);
}
