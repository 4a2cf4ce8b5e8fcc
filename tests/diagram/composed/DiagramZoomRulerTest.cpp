// The diagram frame's zoom combo and rulers in the running program.
#include "DiagramEditorFixture.h"

#include <CDiagFrm.h>
#include <CRulerBar.h>
#include <CZoomBar.h>

#include <CMainFrame.h>

#include <CommandId.h>
#include <MenuBuilder.h>
#include <UndoTransaction.h>

#include <View.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

class DiagramZoomRulerTest : public FirstDiagramFixture
{
protected:
    void SetUp() override
    {
        FirstDiagramFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_frame = qobject_cast<CDiagFrm *>(m_view->GetParentFrame());
        ASSERT_NE(m_frame, nullptr);
        ASSERT_NE(m_frame->zoomBar(), nullptr);
    }

    // Types a text into the combo's edit field and presses Enter.
    void type(CZoomBar *bar, const QString &text)
    {
        QLineEdit *edit = bar->combo()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        ComposedApp::processEvents();
    }

    CDiagFrm *m_frame = nullptr;
};

} // namespace

TEST_F(DiagramZoomRulerTest, TheComboSetsTheScaleAndKeepsOneCustomEntry)
{
    CZoomBar *bar = m_frame->zoomBar();
    QComboBox *combo = bar->combo();
    ASSERT_GE(combo->count(), 10);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("200%"));
    EXPECT_EQ(combo->itemText(9), QStringLiteral("Height"));
    // The combo box stands first in the diagram functions.
    EXPECT_EQ(bar->widgetForAction(bar->actions().front()), combo);
    const int before = m_diagram->m_zoom;

    type(bar, QStringLiteral("300"));
    EXPECT_EQ(m_diagram->m_zoom, 300);
    ASSERT_EQ(combo->count(), 11);
    EXPECT_EQ(combo->itemText(10), QStringLiteral("300%"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("300%"));

    // Out of range, or no number: the scale stays.
    for (const char *text : {"5%", "401", "abc"}) {
        SCOPED_TRACE(text);
        type(bar, QString::fromLatin1(text));
        EXPECT_EQ(m_diagram->m_zoom, 300);
        EXPECT_EQ(combo->count(), 11);
        EXPECT_EQ(combo->itemText(10), QStringLiteral("300%"));
    }

    // A fixed entry chosen from the list.
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);
    EXPECT_EQ(m_diagram->m_zoom, 150);
    EXPECT_EQ(combo->itemText(10), QStringLiteral("150%"));

    // Each change is an undo step of its own.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(m_diagram->m_zoom, 300);
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(m_diagram->m_zoom, before);
}

// Counts the document's plain notices (hint 0: anything may have changed).
class PlainNoticeCount : public View
{
public:
    int count = 0;
    void OnUpdate(View *, int hint, SerialObject *) override
    {
        if (hint == 0)
            ++count;
    }
};

// With every diagram of the demo open, a scale typed into one window is told
// to the other windows once: each window bringing its own combo up to date
// used to tell them all again, in a cascade that grew with every window.
TEST_F(DiagramZoomRulerTest, AScaleTypedWithEveryDiagramOpenIsToldToTheOtherWindowsOnce)
{
    std::vector<CDiagVw *> views{m_view};
    for (CDiagObj *diagram : diagrams()) {
        if (diagram == m_diagram)
            continue;
        CDiagVw *view = openFromTree(diagram);
        ASSERT_NE(view, nullptr);
        views.push_back(view);
    }
    ASSERT_GE(views.size(), 3u);
    PlainNoticeCount notices;
    m_doc->AddView(&notices);
    type(m_frame->zoomBar(), QStringLiteral("130"));
    m_doc->RemoveView(&notices);
    EXPECT_EQ(m_diagram->m_zoom, 130);
    EXPECT_EQ(notices.count, 1);
    // Every other window's combo still shows its own diagram's scale.
    for (CDiagVw *view : views) {
        auto *frame = qobject_cast<CDiagFrm *>(view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->zoomBar()->combo()->currentText(),
                  QStringLiteral("%1%").arg(view->diagram()->m_zoom));
    }
}

TEST_F(DiagramZoomRulerTest, WidthFitsTheDrawingAndLeavesAnEmptyDiagramsScale)
{
    CZoomBar *bar = m_frame->zoomBar();
    const Rect bound = m_diagram->GetBoundRect();
    ASSERT_GT(bound.right - bound.left, 0);
    const int scale = m_view->objectScale();
    const long long model = (long long)m_view->viewport()->width() * 720 / 96 * 100 / scale;
    const int expected = int((model * scale / 100) * 100 / (bound.right - bound.left));
    bar->Apply(QStringLiteral("Width"));
    ASSERT_GE(expected, 10);
    ASSERT_LE(expected, 400);
    EXPECT_EQ(m_diagram->m_zoom, expected);
    // The drawing's left edge is at the window's left edge.
    EXPECT_NEAR(m_view->LPtoDP(Point(bound.left, 0)).x, 0, 2);

    // An empty diagram of the same type has nothing to fit.
    CDiagObj *empty = nullptr;
    {
        UndoTransaction trx(m_doc);
        empty = new CDiagObj(m_doc, m_diagram->type(), QStringLiteral("Empty"));
    }
    CDiagVw *view = CDiagVw::OpenViewObj(m_doc, empty);
    ASSERT_NE(view, nullptr);
    ComposedApp::processEvents();
    auto *frame = qobject_cast<CDiagFrm *>(view->GetParentFrame());
    ASSERT_TRUE(frame && frame->zoomBar());
    const int emptyScale = empty->m_zoom;
    frame->zoomBar()->Apply(QStringLiteral("Width"));
    frame->zoomBar()->Apply(QStringLiteral("Height"));
    EXPECT_EQ(empty->m_zoom, emptyScale);
}

TEST_F(DiagramZoomRulerTest, RulersShowByTheDiagramsFlagsAndFollowScrollAndZoom)
{
    CRulerBar *top = m_frame->topRuler();
    CRulerBar *left = m_frame->leftRuler();
    m_diagram->m_rulerTop = 0;
    m_diagram->m_rulerLeft = 0;
    m_frame->ShowRulers(m_view);
    ASSERT_TRUE(top->isHidden());
    ASSERT_TRUE(m_app.menuCommand(CDiagFrm::CmdRulerTop));
    ASSERT_TRUE(m_app.menuCommand(CDiagFrm::CmdRulerLeft));
    EXPECT_FALSE(top->isHidden());
    EXPECT_FALSE(left->isHidden());
    EXPECT_EQ(m_diagram->m_rulerTop, 1);
    ComposedApp::processEvents();

    const auto labels = top->labels(-100000, 100000);
    ASSERT_GE(labels.size(), 3u);
    // At the diagram's origin the count is 0, 22 pixels in past the left ruler.
    const auto origin = std::find_if(labels.begin(), labels.end(),
                                     [](const CRulerBar::Label &l) { return l.count == 0; });
    ASSERT_NE(origin, labels.end());
    EXPECT_EQ(origin->pixel, m_view->LPtoDP(Point(0, 0)).x + CRulerBar::Thickness);

    // Scrolling moves every label by as many pixels.
    m_view->scrollToDevice(m_view->scrollPosition() + Size(50, 0));
    ComposedApp::processEvents();
    const auto scrolled = top->labels(-100000, 100000);
    ASSERT_EQ(scrolled.size(), labels.size());
    const int moved = labels.front().pixel - scrolled.front().pixel;
    EXPECT_GT(moved, 0);
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i].pixel - scrolled[i].pixel, moved);

    // Twice the scale, twice the distance between labels one unit apart.
    m_frame->zoomBar()->Apply(QStringLiteral("100%"));
    const auto at100 = top->labels(-100000, 100000);
    m_frame->zoomBar()->Apply(QStringLiteral("200%"));
    const auto at200 = top->labels(-100000, 100000);
    ASSERT_GE(at100.size(), 2u);
    ASSERT_GE(at200.size(), 2u);
    EXPECT_NEAR(at200[1].pixel - at200[0].pixel, 2 * (at100[1].pixel - at100[0].pixel), 2);

    // Hiding the left ruler moves the top ruler's ticks 22 pixels left.
    const auto before = top->labels(-100000, 100000);
    ASSERT_TRUE(m_app.menuCommand(CDiagFrm::CmdRulerLeft));
    EXPECT_TRUE(left->isHidden());
    const auto after = top->labels(-100000, 100000);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(before.front().pixel - after.front().pixel, CRulerBar::Thickness);
}

TEST_F(DiagramZoomRulerTest, AnUnknownUnitStillGivesTheRulersAStep)
{
    m_diagram->m_unit = 7;
    CRulerBar *top = m_frame->topRuler();
    EXPECT_GT(top->labelStep(), 0);
    const auto labels = top->labels(-100000, 100000);
    EXPECT_FALSE(labels.empty());
    EXPECT_LT(labels.size(), 10000u);
}

TEST_F(DiagramZoomRulerTest, PrintPreviewHidesTheShownRulersAndShowsThemAgain)
{
    m_diagram->m_rulerTop = 1;  // top shown
    m_diagram->m_rulerLeft = 0; // left hidden
    m_frame->ShowRulers(m_view);
    bool topDuring = true, leftDuring = true;
    m_app.prompt().dialogs = [&](QDialog &) {
        topDuring = !m_frame->topRuler()->isHidden();
        leftDuring = !m_frame->leftRuler()->isHidden();
        return int(QDialog::Accepted);
    };
    m_view->OnFilePrintPreview();
    EXPECT_FALSE(topDuring);
    EXPECT_FALSE(leftDuring);
    EXPECT_FALSE(m_frame->topRuler()->isHidden());
    EXPECT_TRUE(m_frame->leftRuler()->isHidden());
}

TEST_F(DiagramZoomRulerTest, GridlinesTogglesTheDiagramsGridWithItsCheckMarkAndUndo)
{
    // View > Gridlines: enabled in a diagram window, checked by the
    // diagram's grid flag, one undo step.
    const auto gridItem = [this]() -> QAction * {
        for (QAction *top : m_app.frame()->menuBar()->actions()) {
            if (QMenu *menu = top->menu()) {
                Q_EMIT menu->aboutToShow();
                if (QAction *item =
                        MenuBuilder::findCommandAction(menu->actions(), CDiagFrm::CmdGridlines))
                    return item;
            }
        }
        return nullptr;
    };
    const int32_t before = m_diagram->m_showGrid;
    QAction *item = gridItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->isChecked(), before != 0);

    ASSERT_TRUE(m_app.menuCommand(CDiagFrm::CmdGridlines));
    EXPECT_EQ(m_diagram->m_showGrid != 0, before == 0);
    EXPECT_EQ(gridItem()->isChecked(), before == 0);
    EXPECT_TRUE(m_doc->IsModified());

    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    EXPECT_EQ(m_diagram->m_showGrid, before);
    EXPECT_EQ(gridItem()->isChecked(), before != 0);
}
