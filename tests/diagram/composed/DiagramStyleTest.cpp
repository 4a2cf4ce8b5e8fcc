// The look commands of the diagram editor in the running program: the
// line-width menu, Set Defaults, the shape picker, the shadow toggle and the
// layout template.
#include "DiagramEditorFixture.h"

#include <CDlgLayTemplList.h>
#include <CDlgSelShape.h>
#include <CDlgSetDefaults.h>
#include <LineWidthMenu.h>

#include <CCheckListBoxNot.h>
#include <CLayTempl.h>
#include <CSymRect.h>

#include <CDiagFrm.h>
#include <CMainFrame.h>

#include <CommandId.h>
#include <CommandRouter.h>
#include <DcRecordingDevice.h>
#include <DrawContext.h>
#include <MenuBuilder.h>
#include <NumberedMessages.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>

namespace {

class DiagramStyleTest : public FirstDiagramFixture
{
protected:
    void SetUp() override
    {
        FirstDiagramFixture::SetUp();
        if (HasFatalFailure())
            return;
        const std::vector<CDiagRelRect *> rects = rectsOf(m_diagram);
        ASSERT_GE(rects.size(), 2u);
        m_rect = rects[0];
        ASSERT_NE(m_rect->layTempl(), nullptr);
        m_view->Select(m_rect, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    }

    // Drops the line-width menu down as the tool bar button does and picks
    // an item of it.
    bool pickLineWidth(int command)
    {
        if (!m_app.command(CDiagVw::CmdLineWidth))
            return false;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        QAction *item = MenuBuilder::findCommandAction(menu->actions(), command);
        if (!item || !item->isEnabled())
            return false;
        item->trigger();
        menu->close();
        ComposedApp::processEvents();
        return true;
    }

    int32_t ownWidth() const
    {
        Variant v;
        m_rect->GetAtrValue(ObjAtr(m_rect, CDiagRel::AtrLineWidth), v);
        return v.longValue();
    }

    // The pen the symbol's outline is drawn with.
    DcPen outlinePen() const
    {
        DcRecordingDevice device;
        DrawContext dc(&device);
        dc.setMapping(DcMapping::model(720, 720, 100));
        m_rect->Draw(dc, false, nullptr);
        for (const DcOp &op : device.ops()) {
            if (op.kind != DcOp::Kind::Text)
                return op.state.pen;
        }
        return DcPen();
    }

    CDiagRelRect *m_rect = nullptr;
};

} // namespace

TEST_F(DiagramStyleTest, LineWidthMenuStoresTheWidthsAndSetDefaultsBringsTheTemplatesOutlineBack)
{
    const CLayTempl::Pen templPen = m_rect->layTempl()->m_pen;
    ASSERT_GE(templPen.widthX, 0);

    ASSERT_TRUE(pickLineWidth(33341)); // "No Line"
    EXPECT_EQ(ownWidth(), -1);
    EXPECT_TRUE(m_rect->m_flags & CDiagRel::OwnLineWidth);
    EXPECT_TRUE(outlinePen().isNull());
    ASSERT_TRUE(pickLineWidth(33342)); // "Linewidth 1 pixel"
    EXPECT_EQ(ownWidth(), 0);
    ASSERT_TRUE(pickLineWidth(33350));
    EXPECT_EQ(ownWidth(), 45);
    EXPECT_EQ(m_view->currentLineWidth(), 45);
    ASSERT_TRUE(pickLineWidth(33341));

    // Set Defaults lists only what the symbol has of its own; OK resets it.
    QStringList listed;
    m_app.prompt().dialogAnswers = {[&](QDialog &d) {
        auto &dialog = dynamic_cast<CDlgSetDefaults &>(d);
        for (int row = 0; row < dialog.list()->count(); ++row)
            listed.append(dialog.list()->item(row)->text());
        EXPECT_EQ(dialog.candidates(), std::vector<int32_t>{CDiagRel::AtrLineWidth});
        dialog.accept();
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.command(CDiagVw::CmdSetDefaults));
    EXPECT_EQ(listed.size(), 1);
    EXPECT_FALSE(m_rect->m_flags & CDiagRel::OwnLineWidth);
    EXPECT_EQ(outlinePen().width, templPen.widthX);
    EXPECT_FALSE(outlinePen().isNull());

    // One Undo brings the own "No Line" back.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(outlinePen().isNull());
}

TEST_F(DiagramStyleTest, TheLineWidthMenuShowsASampleOfEachWidth)
{
    std::unique_ptr<QMenu> menu(LineWidthMenu::Build(m_app.frame()->menuBuilder(), 10, nullptr));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 10);
    auto darkPixels = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return n;
    };
    int previous = -1;
    for (int command = 33342; command <= 33350; ++command) {
        const QImage sample = LineWidthMenu::Sample(command, false);
        EXPECT_EQ(sample.size(), QSize(30, 15));
        const int dark = darkPixels(sample);
        EXPECT_GE(dark, previous) << command; // thicker lines, more ink
        previous = dark;
        QAction *item = MenuBuilder::findCommandAction(menu->actions(), command);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->icon().isNull());
        EXPECT_EQ(item->isChecked(), command == 33346); // 1 point is current
    }
    EXPECT_GT(darkPixels(LineWidthMenu::Sample(33341, false)), 0); // the text "No Line"
    EXPECT_EQ(LineWidthMenu::Sample(33342, true).pixel(0, 0), qRgb(230, 230, 230));
    EXPECT_EQ(LineWidthMenu::Sample(33342, false).pixel(0, 0), qRgb(192, 192, 192));
}

TEST_F(DiagramStyleTest, ChangeShapeOffersTheTypesShapesAndSetsTheChosenOne)
{
    ASSERT_TRUE(m_app.isEnabled(CDiagVw::CmdChangeShape));
    int offered = 0;
    int32_t chosen = 0;
    m_app.prompt().dialogAnswers = {[&](QDialog &d) {
        auto &dialog = dynamic_cast<CDlgSelShape &>(d);
        offered = int(dialog.shapes().size());
        // Without a selection OK says so and stays.
        dialog.list()->clearSelection();
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        // The last offered shape is taken.
        dialog.list()->setCurrentRow(dialog.list()->count() - 1);
        chosen = static_cast<CSymRect *>(dialog.shapes().back())->m_id;
        dialog.accept();
        return dialog.result();
    }};
    ASSERT_TRUE(m_app.command(CDiagVw::CmdChangeShape));
    EXPECT_GT(offered, 0);
    EXPECT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_EQ(m_app.prompt().boxes.value(0).text, QStringLiteral("Select a shape first!"));
    EXPECT_EQ(m_rect->shapeId(), chosen);
}

TEST_F(DiagramStyleTest, ShadowTogglesOnTheWholeSelection)
{
    const std::vector<CDiagRelRect *> rects = rectsOf(m_diagram);
    m_view->Select(rects[1], CDiagVw::SelMakeCurrent);
    const bool before = m_view->selection().size() == 2;
    ASSERT_TRUE(before);
    ASSERT_TRUE(m_app.command(CDiagVw::CmdShadow));
    Variant first, second;
    m_rect->GetPropValue(ObjAtr(m_rect, CDiagRel::AtrShadow), first);
    rects[1]->GetPropValue(ObjAtr(rects[1], CDiagRel::AtrShadow), second);
    EXPECT_EQ(first.longValue() != 0, second.longValue() != 0);
    const bool on = first.longValue() != 0;
    ASSERT_TRUE(m_app.command(CDiagVw::CmdShadow));
    m_rect->GetPropValue(ObjAtr(m_rect, CDiagRel::AtrShadow), first);
    EXPECT_NE(first.longValue() != 0, on);
}

// Change Template on a selection of one symbol type opens the template list
// in its choosing mode with the common template marked, and the chosen one
// goes to every selected symbol; symbols of different types are refused.
TEST_F(DiagramStyleTest, ChangeTemplateSetsTheChosenTemplateOnEverySelectedSymbol)
{
    std::vector<CDiagRelRect *> same;
    CDiagRelRect *other = nullptr;
    for (CDiagRelRect *rect : rectsOf(m_diagram)) {
        if (rect->type() == m_rect->type())
            same.push_back(rect);
        else if (!other)
            other = rect;
    }
    ASSERT_GE(same.size(), 2u);
    m_view->Select(same[0], CDiagVw::SelClearFirst);
    m_view->Select(same[1], CDiagVw::SelMakeCurrent);
    CLayTempl *common = same[0]->layTempl() == same[1]->layTempl() ? same[0]->layTempl() : nullptr;
    CLayTempl *picked = nullptr;
    bool choosing = false;
    CLayTempl *preset = nullptr;
    m_app.prompt().dialogAnswers = {[&](QDialog &d) {
        auto &dialog = dynamic_cast<CDlgLayTemplList &>(d);
        choosing = dialog.m_bChoose;
        preset = dialog.m_pPreset;
        // A template offered that is not the current one, in this drawing
        // technique or another.
        QComboBox *techniques = dialog.techniqueCombo();
        for (int t = -1; t < techniques->count() && !picked; ++t) {
            if (t >= 0) {
                techniques->setCurrentIndex(t);
                Q_EMIT techniques->activated(t);
            }
            for (int row = dialog.list()->count() - 1; row >= 0 && !picked; --row) {
                if (dialog.rows()[size_t(row)] != same[0]->layTempl()) {
                    dialog.list()->setCurrentRow(row);
                    picked = dialog.rows()[size_t(row)];
                }
            }
        }
        dialog.accept();
        return dialog.result();
    }};
    ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdChangeTemplate));
    EXPECT_TRUE(choosing);
    EXPECT_EQ(preset, common);
    ASSERT_NE(picked, nullptr) << "the type has one template only";
    EXPECT_EQ(same[0]->layTempl(), picked);
    EXPECT_EQ(same[1]->layTempl(), picked);
    EXPECT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{same[1]});
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_NE(same[0]->layTempl(), picked);

    if (other) {
        m_view->Select(same[0], CDiagVw::SelClearFirst);
        m_view->Select(other, CDiagVw::SelMakeCurrent);
        ResetMsg();
        m_app.prompt().dialogAnswers.clear();
        const QStringList before = m_app.prompt().dialogsRun;
        ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdChangeTemplate));
        EXPECT_EQ(PendingMsgNumber(), 39u);
        EXPECT_EQ(m_app.prompt().dialogsRun, before);
    }
}

TEST_F(DiagramStyleTest, TheRelationStyleBarHoldsTheLineKindsAndFreeFormsStayDisabled)
{
    auto *frame = qobject_cast<CDiagFrm *>(m_view->GetParentFrame());
    ASSERT_TRUE(frame && frame->relationStyleBar());
    QList<int> buttons;
    for (QAction *action : frame->relationStyleBar()->actions())
        buttons.append(CommandRouter::commandIdOf(action));
    EXPECT_EQ(buttons, (QList<int>{33120, 33121, 33124, 33127, 33123, 33122, 33128}));

    CDiagRelLine *line = nullptr;
    for (CDiagRel *symbol : m_diagram->symbols()) {
        if (!line)
            line = dynamic_cast<CDiagRelLine *>(symbol);
    }
    ASSERT_NE(line, nullptr);
    m_view->Select(line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    for (int command = 33120; command <= 33128; ++command) {
        SCOPED_TRACE(command);
        // A member's line up to its unit becomes a shifted right wing, the
        // one kind its line type takes, and nothing else.
        EXPECT_EQ(m_app.isEnabled(command), command == 33122);
    }
}

// Fill Color and Line Color from the Format menu: the dialog opens on the
// colour the window shows, and the chosen colour is stored as attribute
// values hold colours (0xRRGGBB) and drawn as chosen, red and blue in their
// places; with nothing selected Fill Color colours the diagram's background.
TEST_F(DiagramStyleTest, FillAndLineColourAreDrawnAsChosen)
{
    const QColor chosen(0x12, 0x34, 0x56);
    const QColor swapped(0x56, 0x34, 0x12);
    const auto pixels = [&](const QImage &image, const QColor &colour, const QRect &within) {
        int n = 0;
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x)
                n += image.pixelColor(x, y) == colour ? 1 : 0;
        return n;
    };
    // Inside the symbol, a little way in from its corner, clear of its text.
    const auto symbolPixels = [&] {
        return m_view->LPtoDP(m_rect->GetRect()).normalized().toQRect();
    };
    const struct
    {
        int command;
        bool selected;
        int atrId;
    } cases[] = {{CDiagVw::CmdFillColour, true, CDiagRel::AtrFillColour},
                 {CDiagVw::CmdLineColour, true, CDiagRel::AtrLineColour},
                 {CDiagVw::CmdFillColour, false, 109}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.selected ? " selected" : " nothing"));
        if (c.selected)
            m_view->Select(m_rect, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
        else
            m_view->Deselect(nullptr);
        const QRect inside = symbolPixels();
        ASSERT_TRUE(m_view->viewport()->rect().contains(inside));
        // A pixel of what the command changes: the fill inside the symbol,
        // or the background outside it.
        const QPoint probe =
            c.selected ? inside.topLeft() + QPoint(3, 3) : inside.topLeft() - QPoint(6, 6);
        const QColor shown = m_view->viewport()->grab().toImage().pixelColor(probe);
        QColor opened;
        m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
            auto *colours = qobject_cast<QColorDialog *>(&dialog);
            if (!colours)
                return int(QDialog::Rejected);
            opened = colours->currentColor();
            colours->setCurrentColor(chosen);
            return int(QDialog::Accepted);
        }};
        ASSERT_TRUE(m_app.menuCommand(c.command));
        if (c.command == CDiagVw::CmdFillColour) {
            EXPECT_EQ(opened, shown)
                << qPrintable(opened.name()) << " " << qPrintable(shown.name());
        }
        Variant value;
        CObj *holder = c.selected ? static_cast<CObj *>(m_rect) : m_diagram;
        holder->GetAtrValue(ObjAtr(holder, c.atrId), value);
        EXPECT_EQ(value.longValue(), 0x123456);

        m_view->Deselect(nullptr); // no handles over the outline
        const QImage image = m_view->viewport()->grab().toImage();
        const QRect around = inside.adjusted(-8, -8, 8, 8);
        EXPECT_GT(pixels(image, chosen, around), 20);
        EXPECT_EQ(pixels(image, swapped, around), 0);
        if (c.command == CDiagVw::CmdFillColour) {
            EXPECT_EQ(image.pixelColor(probe), chosen);
        }
    }
}
