// The graphic pages of the property window: a symbol's on a diagram open in
// its editor, and the diagram's own.
#include "../../diagram/composed/DiagramEditorFixture.h"

#include <CMainFrame.h>

#include <CDictCombo.h>
#include <CDictEdit.h>
#include <CPropPageGra.h>
#include <CPropPageGrd.h>
#include <CPropVw2.h>

#include <CAtrType.h>
#include <CObj.h>

#include <Variant.h>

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
class PropertyGraphicPagesTest : public DiagramEditorFixture
{
protected:
    // A diagram of the demo with a rectangle symbol that has no shape of its own.
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        for (CDiagObj *d : diagrams()) {
            for (CDiagRelRect *rect : rectsOf(d)) {
                if (rect->GetShownElement() && !rect->shape()) {
                    m_diagram = d;
                    m_symbol = rect;
                    break;
                }
            }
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
        m_view->GetParentFrame()->ActivateFrame();
        ComposedApp::processEvents();
        click(m_view, pixelOf(m_view, m_symbol->GetCenter()));
        EXPECT_TRUE(m_app.menuCommand(33023));
        ComposedApp::processEvents();
        m_props = qobject_cast<CPropVw2 *>(m_doc->propertyView());
        if (!m_props || m_props->shownElement() != m_symbol)
            return nullptr;
        CPropPageGra *page = m_props->graphicPage();
        if (m_props->sheet()->indexOf(page) < 0)
            return nullptr;
        m_props->sheet()->setCurrentWidget(page);
        ComposedApp::processEvents();
        return page;
    }

    int32_t prop(int32_t atrId) const
    {
        Variant value;
        m_symbol->GetPropValue(ObjAtr(m_symbol, atrId), value);
        return value.longValue();
    }

    CDiagObj *m_diagram = nullptr;
    CDiagRelRect *m_symbol = nullptr;
    CDiagVw *m_view = nullptr;
    CPropVw2 *m_props = nullptr;
};
} // namespace

TEST(LineWidthTable, PointsAreStoredInTenthsRoundedHalfUpAndNeverBelowMinusOne)
{
    const struct
    {
        double points;
        int32_t stored;
    } cases[] = {{1.25, 13}, {1.24, 12}, {0, 0}, {-0.05, 0}, {-0.1, -1}, {-0.14, -1}, {-3, -1},
                 {0.5, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(CPropPageGra::LineWidthToStored(c.points), c.stored) << c.points;
}

TEST_F(PropertyGraphicPagesTest, TheSymbolPageStoresWidthsAndShowsTheTemplatesShape)
{
    CPropPageGra *page = symbolPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->field(CPropPageGra::IdShape)->text().endsWith(
        QStringLiteral(" (Default from LayoutTemplate!)")))
        << qPrintable(page->field(CPropPageGra::IdShape)->text());
    EXPECT_EQ(page->field(CPropPageGra::IdDiagramName)->text(), m_diagram->GetName());

    CDictEdit *width = page->lineWidthEdit();
    width->setFocus();
    width->selectAll();
    width->insert(QStringLiteral("1.25"));
    Q_EMIT width->committed();
    EXPECT_EQ(prop(CDiagRel::AtrLineWidth), 13);
    EXPECT_EQ(width->text(), QLocale().toString(1.3));
    ASSERT_TRUE(m_doc->OnEditUndo());
    EXPECT_NE(prop(CDiagRel::AtrLineWidth), 13);
}

TEST_F(PropertyGraphicPagesTest, ChoosingTheSameColourRecordsNoChange)
{
    CPropPageGra *page = symbolPage();
    ASSERT_NE(page, nullptr);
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
        static_cast<QColorDialog &>(dialog).setCurrentColor(QColor(10, 20, 30));
        return int(QDialog::Accepted);
    }};
    page->button(CPropPageGra::IdLineColour)->click();
    EXPECT_EQ(m_doc->undoTrxCount(), steps + 1);
    EXPECT_NE(m_symbol->m_flags & 0x1, 0u);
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
    ASSERT_GE(units->count(), 2);

    props->GetParentFrame()->ActivateFrame();
    units->setFocus(Qt::TabFocusReason);
    ComposedApp::processEvents();
    QLabel *pane = nullptr;
    for (QLabel *label : m_app.frame()->statusBar()->findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Select a value from the list."))
            pane = label;
    }
    EXPECT_NE(pane, nullptr);

    // The arrows pass over the list; a typed character chooses, and is stored.
    const int at = units->currentIndex();
    const int32_t trx = m_doc->undoTrxCount();
    QTest::keyClick(units, Qt::Key_Down);
    EXPECT_EQ(units->currentIndex(), at);
    const int other = at == 0 ? 1 : 0;
    QTest::keyClicks(units, units->itemText(other).left(1));
    ComposedApp::processEvents();
    EXPECT_EQ(units->currentIndex(), other);
    EXPECT_EQ(m_doc->undoTrxCount(), trx + 1);

    // A read-only project: the choice refuses every key.
    m_doc->setReadOnly(true);
    page->UpdateData(false);
    QTest::keyClicks(units, units->itemText(at).left(1));
    EXPECT_EQ(units->currentIndex(), other);
    m_doc->setReadOnly(false);
}
