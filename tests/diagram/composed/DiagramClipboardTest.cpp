// Copy, Cut and Paste of the diagram editor in the running program: what the
// clipboard holds, where pasted symbols go, and when the commands are offered.
#include "DiagramEditorFixture.h"

#include <CMainFrame.h>

#include <DiagPicture.h>
#include <ProgramClipboard.h>
#include <ToolTables.h>

#include <CDiagRelType.h>
#include <CDictObj.h>
#include <CDictRel.h>

#include <CommandId.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

// The tests share one diagram with an open view. Each starts from the zoom and snap setting that
// SetUp puts on the diagram, and most take their symbols from placeTwo, so that nothing else on
// the diagram depends on what they cut or paste.
class DiagramClipboardTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        // There is no break, so the last diagram whose type is not of kind 1 or 2 is taken.
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (type && !type->IsGenKind1Or2())
                m_diagram = diagram;
        }
        ASSERT_NE(m_diagram, nullptr);
        // Set before the view opens. With the grid off, the pasted corners can be compared to the
        // exact unit.
        m_diagram->m_zoom = 100;
        m_diagram->m_snapToGrid = 0;
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
    }

    // Two new activities with symbols of their own (no lines), selected.
    std::vector<CDiagRel *> placeTwo()
    {
        // The tool tables give the symbol type that command 33029 places on this diagram type, and
        // its m_dictType is the type for the new objects. On a diagram of type 12, for instance,
        // the command finds symbol type 24.
        auto *symbolType = dynamic_cast<CDiagRelType *>(FindToolType(m_diagram->type(), 33029));
        auto *type = symbolType ? dynamic_cast<CObjType *>(symbolType->m_dictType) : nullptr;
        std::vector<CDictObj *> made;
        // The objects are made in a transaction of their own, closed before the drop puts symbols
        // on the diagram.
        const int32_t trx = m_doc->BeginUndoTrx();
        for (int i = 0; i < 2; ++i)
            made.push_back(new CDictObj(m_doc, type, QStringLiteral("Held %1").arg(i)));
        m_doc->EndUndoTrx(trx);
        const Rect &e = m_diagram->extent();
        // OnDrop takes a device point, so the logical one is converted. Logical y grows upwards:
        // bottom + 3000 lies inside the diagram, above its lower edge.
        m_view->OnDrop(made, m_view->LPtoDP(Point(e.right - 3000, e.bottom + 3000)));
        std::vector<CDiagRel *> symbols;
        // Deselect with null clears the whole selection. The Select calls below pass no flags, so
        // the second symbol joins the first instead of replacing it.
        m_view->Deselect(nullptr);
        // The new symbols are found by the objects they show. They come back in the diagram's
        // symbol order, so element 0 need not be "Held 0".
        for (CDiagRel *symbol : m_diagram->symbols()) {
            if (std::find(made.begin(), made.end(), symbol->GetShownElement()) != made.end()) {
                symbols.push_back(symbol);
                m_view->Select(symbol, 0);
            }
        }
        return symbols;
    }

    // Compares object pointers and keeps the diagram's symbol order. The paste test relies on that
    // order when it takes back() as the symbol pasted last.
    std::vector<CDiagRel *> symbolsShowing(const CObj *obj) const
    {
        std::vector<CDiagRel *> found;
        for (CDiagRel *symbol : m_diagram->symbols()) {
            if (symbol->GetShownElement() == obj)
                found.push_back(symbol);
        }
        return found;
    }

    // Logical y grows upwards, so the top is the greater y. The min and max give the same corner
    // for a rectangle whose sides are stored swapped.
    static Point topLeft(const CDiagRel *symbol)
    {
        const Rect &r = symbol->m_rect;
        return Point(std::min(r.left, r.right), std::max(r.top, r.bottom));
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
};

} // namespace

TEST_F(DiagramClipboardTest, CopyOfNothingSelectedHoldsTheDiagramWithItsPicture)
{
    m_view->Deselect(nullptr);
    ASSERT_TRUE(m_app.isEnabled(CommandId::EditCopy));
    ASSERT_TRUE(m_app.command(CommandId::EditCopy));
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty()); // Copy never asks
    EXPECT_EQ(ProgramClipboard::heldDocument(), m_doc);
    // With nothing selected, the diagram's own id is held in place of symbol ids.
    EXPECT_EQ(ProgramClipboard::heldIds(), std::vector<int32_t>{m_diagram->id()});
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(ProgramClipboard::objListFormat()));
    EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).startsWith("<?xml"));
    // The picture must have the pixel size that PictureSize works out from the bounding rectangle
    // at screen resolution.
    const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    const Size size =
        DiagPicture::PictureSize(m_diagram->GetBoundRect(), CDiagObj::ScreenLogPixels());
    EXPECT_EQ(png.width(), size.cx);
    EXPECT_EQ(png.height(), size.cy);
}

TEST_F(DiagramClipboardTest, CutIsOfferedOnlyForRectanglesWithoutLines)
{
    CDiagRelRect *connected = nullptr;
    for (CDiagRelRect *rect : rectsOf(m_diagram)) {
        if (!rect->m_outgoing.empty() || !rect->m_incoming.empty())
            connected = rect;
    }
    ASSERT_NE(connected, nullptr);
    m_view->Select(connected, CDiagVw::SelClearFirst);
    EXPECT_FALSE(m_app.isEnabled(CommandId::EditCut));
    // Clear stays enabled for the same selection, which shows that the lines rule out Cut and not
    // the symbol as such.
    EXPECT_TRUE(m_app.isEnabled(CommandId::EditClear));
    // placeTwo replaces the selection with its two symbols without lines, so Cut is offered again.
    ASSERT_EQ(placeTwo().size(), 2u);
    EXPECT_TRUE(m_app.isEnabled(CommandId::EditCut));
}

TEST_F(DiagramClipboardTest, PastingTheCutSymbolsTwiceStartsEachTimeAtThePastePoint)
{
    const std::vector<CDiagRel *> cut = placeTwo();
    ASSERT_EQ(cut.size(), 2u);
    CObj *first = cut[0]->GetShownElement();
    CObj *second = cut[1]->GetShownElement();
    // Accepts whatever dialog the cut brings up.
    m_app.prompt().dialogs = [](QDialog &) { return int(QDialog::Accepted); };
    ASSERT_TRUE(m_app.command(CommandId::EditCut));
    EXPECT_TRUE(symbolsShowing(first).empty());
    // Only the symbols went: the objects stay.
    EXPECT_TRUE(m_doc->ContainsObj(first));

    const Point corner = m_view->DPtoLP(Point(0, 0));
    // The expected paste point is 720 units right of and below the view's upper left corner. With
    // that corner at (0, 0), the first symbol belongs at (720, -720) and the second at (770,
    // -770).
    const Point at(corner.x + 720, corner.y - 720);
    // The cut left no symbol of either object, so the count equals the round. Both rounds expect
    // the same point: a repeated paste does not step further along.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(m_app.isEnabled(CommandId::EditPaste)) << round;
        ASSERT_TRUE(m_app.command(CommandId::EditPaste));
        ASSERT_EQ(symbolsShowing(first).size(), size_t(round));
        ASSERT_EQ(symbolsShowing(second).size(), size_t(round));
        EXPECT_EQ(topLeft(symbolsShowing(first).back()), at) << round;
        EXPECT_EQ(topLeft(symbolsShowing(second).back()), Point(at.x + 50, at.y - 50)) << round;
    }
    // Undo takes back the second paste alone, leaving one symbol of the two.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(symbolsShowing(first).size(), 1u);
}

TEST_F(DiagramClipboardTest, AfterACutAndASaveNothingIsLeftToPaste)
{
    const std::vector<CDiagRel *> cut = placeTwo();
    ASSERT_EQ(cut.size(), 2u);
    CObj *first = cut[0]->GetShownElement();
    m_app.prompt().dialogs = [](QDialog &) { return int(QDialog::Accepted); };
    ASSERT_TRUE(m_app.command(CommandId::EditCut));
    ASSERT_TRUE(m_app.command(CommandId::FileSave)) << qPrintable(m_app.prompt().boxTexts());
    // Counted after the cut and the save, so that a change can come from the paste alone.
    const size_t symbols = m_diagram->symbols().size();
    // Drops the boxes shown so far, since the comparison below wants the paste's message and no
    // other text.
    m_app.prompt().boxes.clear();
    m_app.command(CommandId::EditPaste);
    EXPECT_EQ(m_app.prompt().boxTexts(),
              "Sorry, the data on the clipboard has been deleted due to a file-save or the "
              "limited size of the undo-list");
    EXPECT_EQ(m_diagram->symbols().size(), symbols);
    EXPECT_TRUE(symbolsShowing(first).empty());
}

TEST_F(DiagramClipboardTest, CopiedSymbolsThatCannotComeBackHereSayWhyInTheStatusBar)
{
    const std::vector<CDiagRel *> copied = placeTwo();
    ASSERT_EQ(copied.size(), 2u);
    ASSERT_TRUE(m_app.command(CommandId::EditCopy));
    // Where Paste is offered there is no refusal to read, so the test does not apply.
    if (m_app.isEnabled(CommandId::EditPaste))
        GTEST_SKIP() << "this diagram's symbols may stand on it twice";
    // The objects are on this diagram already.
    EXPECT_TRUE(m_app.frame()->messageText().contains(QLatin1String("on this diagram already")))
        << qPrintable(m_app.frame()->messageText());
    EXPECT_TRUE(
        m_app.frame()->messageText().contains(copied.front()->GetShownElement()->GetDisplayName(0)))
        << qPrintable(m_app.frame()->messageText());
}

TEST_F(DiagramClipboardTest, APasteOnAProcessDiagramNeedsTheRootsRelationToEveryHeldObject)
{
    const auto *type = m_diagram->type();
    // Needs a diagram of type 12 or 13 with a root, because the refusal tested here concerns
    // relations from that root.
    if (!m_diagram->root() || !type || (type->m_id != 12 && type->m_id != 13))
        GTEST_SKIP() << "the demo's flow diagram has no root";
    const std::vector<CDiagRel *> cut = placeTwo();
    ASSERT_EQ(cut.size(), 2u);
    auto *first = dynamic_cast<CDictObj *>(cut[0]->GetShownElement());
    ASSERT_NE(first, nullptr);
    m_app.prompt().dialogs = [](QDialog &) { return int(QDialog::Accepted); };
    ASSERT_TRUE(m_app.command(CommandId::EditCut));
    // Paste must be offered first, or the refusal below would not prove that the lost relation
    // caused it.
    ASSERT_TRUE(m_app.isEnabled(CommandId::EditPaste));

    // The first object loses its relation from the root.
    CDictRel *tie = nullptr;
    // The tie is an incoming relation of type 5 or 7 whose source is the diagram's root. The test
    // made none itself, so it counts on the drop in placeTwo having added it.
    for (CDictRel *rel : first->m_incoming)
        if (rel->m_source == m_diagram->root() && (rel->typeId() == 5 || rel->typeId() == 7))
            tie = rel;
    ASSERT_NE(tie, nullptr);
    const int32_t trx = m_doc->BeginUndoTrx();
    tie->Delete(1, m_doc);
    m_doc->EndUndoTrx(trx);
    m_doc->DeletePendingObjects();
    // The second object's tie was not touched: one held object without its relation is enough to
    // refuse the whole paste.
    EXPECT_FALSE(m_app.isEnabled(CommandId::EditPaste));
    EXPECT_TRUE(m_view->heldPasteRefusal().contains(QLatin1String("no relation from the root")))
        << qPrintable(m_view->heldPasteRefusal());
}

TEST_F(DiagramClipboardTest, HeldSymbolsPastedInAnotherProjectShowCopiesOfTheirObjects)
{
    CProjDoc *target = m_app.newProject(QStringLiteral("Target"));
    ASSERT_NE(target, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // The target diagram gets its own undo step, so the Undo at the end takes back the paste and
    // leaves the diagram standing.
    int32_t trx = target->BeginUndoTrx();
    auto *there = new CDiagObj(target, const_cast<CObjType *>(m_diagram->type()),
                               QStringLiteral("Pasted here"));
    target->EndUndoTrx(trx);

    // Commands go to the active window. The source diagram's frame must be in front for the copy,
    // and the target's for the paste further down.
    m_view->GetParentFrame()->ActivateFrame();
    ComposedApp::processEvents();
    const std::vector<CDiagRel *> copied = placeTwo();
    ASSERT_EQ(copied.size(), 2u);
    ASSERT_TRUE(m_app.command(CommandId::EditCopy));

    CDiagVw *thereView = CDiagVw::OpenViewObj(target, there);
    ASSERT_NE(thereView, nullptr);
    thereView->GetParentFrame()->ActivateFrame();
    ComposedApp::processEvents();
    ASSERT_TRUE(m_app.isEnabled(CommandId::EditPaste)) << qPrintable(thereView->heldPasteRefusal());
    ASSERT_TRUE(m_app.command(CommandId::EditPaste)) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(there->symbols().size(), 2u);
    // Pairs symbols by index, so this also expects the paste to keep the order of the copied ones.
    for (size_t i = 0; i < 2; ++i) {
        const CObj *shown = there->symbols()[i]->GetShownElement();
        const CObj *original = copied[i]->GetShownElement();
        ASSERT_NE(shown, nullptr);
        // Another object with the same name, owned by the target project, is what makes it a copy.
        EXPECT_NE(shown, original);
        EXPECT_TRUE(target->ContainsObj(shown));
        EXPECT_EQ(shown->GetName(), original->GetName());
        // The source's objects stay where they were, shown once.
        EXPECT_TRUE(m_doc->ContainsObj(original));
        EXPECT_EQ(symbolsShowing(original).size(), 1u);
    }

    // One step of the target takes symbols and copies away again.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(there->symbols().empty());
    // The copies carry the "Held " names given in placeTwo, so a leftover object would show up by
    // its prefix.
    for (const auto &obj : target->GetObjList())
        EXPECT_FALSE(obj->GetName().startsWith(QLatin1String("Held ")))
            << qPrintable(obj->GetName());
}
