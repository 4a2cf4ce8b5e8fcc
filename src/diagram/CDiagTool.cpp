/*
 * Turns mouse presses, moves and releases on a diagram view into selection and edits, with a base
 * tool whose handlers do nothing. A press picks one kind of drag and stores what it acts on in the
 * select tool's members, moves only change trackers or the rubber band, and the release hands the
 * end point to the commit method for that drag. That state belongs to one gesture: it is set on
 * the press, read by the previews and commits, and cleared by endGesture, which therefore has to
 * come after the commit. Mouse points arrive in device units and are converted to model units
 * before symbols change.
 */
#include "CDiagTool.h"
#include "MessageIds.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CDiagVw.h"

#include "CAtrType.h"
#include "CLayTemplObj.h"
#include "CProjDoc.h"
#include "SymbolTexts.h"
#include "UndoTransaction.h"
#include "TypeId.h"

#include "GeomUtil.h"
#include "NumberedMessages.h"
#include "VarConv.h"
#include "Variant.h"

#include <QApplication>

#include <algorithm>

namespace {

// Only stored and handed out here; setCurrent does not free the tool it replaces, so a tool must
// outlive its time as the current one.
CDiagTool *g_current = nullptr;

enum : uint32_t {
    MsgNotInPlace = 22,
    MsgSeveralRelated = 82,
    MsgNoRectangleSelected = 85
};
// An attribute whose values may be edited on the diagram itself.
constexpr uint32_t EditInPlaceFlag = 0x08;
// The property view's page of an object's attributes.
constexpr int AttributePage = 183;

// Null counts as not a line, so callers need no check of their own.
bool isLine(const CDiagRel *symbol)
{
    return symbol && symbol->IsLineSymbol();
}

// A product's symbol moved alone on a flow diagram: the Ctrl key shows its
// own cursor while it is dragged.
bool isProductMovedAlone(const CDiagVw *view, const CDiagRel *clicked, int hit)
{
    const CDiagObj *diagram = view->diagram();
    const CDict *shown = clicked ? clicked->GetShownElement() : nullptr;
    return hit == CDiagTracker::HitMiddle && view->selection().size() == 1 && diagram
           && diagram->typeId() == TypeId::FlowDiagram && shown
           && shown->typeId() == TypeId::Product;
}

} // namespace

// ---- The base ---------------------------------------------------------------

int CDiagTool::OnLButtonDown(CDiagVw *, Qt::KeyboardModifiers, const Point &)
{
    return 1;
}

int CDiagTool::OnLButtonDblClk(CDiagVw *, Qt::KeyboardModifiers, const Point &)
{
    return 1;
}

int CDiagTool::OnLButtonUp(CDiagVw *, Qt::KeyboardModifiers, const Point &)
{
    return 1;
}

int CDiagTool::OnMouseMove(CDiagVw *, Qt::KeyboardModifiers, const Point &)
{
    return 1;
}

void CDiagTool::Cancel(CDiagVw *view, bool)
{
    if (view)
        view->setCurrentTool(CDiagVw::CmdSelectTool, nullptr);
}

CDiagTool *CDiagTool::current()
{
    return g_current;
}

void CDiagTool::setCurrent(CDiagTool *tool)
{
    g_current = tool;
}

// ---- The select tool --------------------------------------------------------

CDiagSelectTool &CDiagSelectTool::instance()
{
    // One tool object serves every view, which is why the move and release handlers compare their
    // view with m_view before they touch the gesture.
    static CDiagSelectTool tool;
    return tool;
}

// Tries the possibilities in a fixed order: empty space, selecting or deselecting, a text line,
// the handles of a single line, and last a move or resize of rectangles. The first match returns,
// so a later case may count on the earlier ones having failed. A return with m_drag still None
// means that the moves and the release which follow do nothing.
int CDiagSelectTool::OnLButtonDown(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point)
{
    // A gesture whose release never arrived is dropped here, so none of its indexes leak into the
    // new one.
    endGesture();
    ResetMsg();
    const bool shift = keys & Qt::ShiftModifier;
    CDiagRel *hit = view->HitTestSymbols(view->DPtoLP(point), true);
    m_view = view;
    m_start = m_last = point;
    if (!hit) {
        // With Shift the old selection stays and the band can add to it.
        if (!shift)
            view->Deselect(nullptr);
        m_drag = Drag::RubberBand;
        return 1;
    }
    if (!view->FindSelEntry(hit)) {
        // With Shift the clear flag is left out, so the symbol joins the selection instead of
        // replacing it.
        view->Select(hit, (shift ? 0 : CDiagVw::SelClearFirst) | CDiagVw::SelCloseInPlace
                              | CDiagVw::SelShowInStatus | CDiagVw::SelMakeCurrent);
        // A read-only view still lets symbols be selected; the return keeps a drag from starting.
        if (view->isReadOnly())
            return 1;
    } else {
        if (shift) {
            view->Deselect(hit);
            return 1;
        }
        if (view->isReadOnly())
            return 1;
        // A click on a text line of the only selected symbol acts on the line.
        CDiagVw::SelEntry *entry = view->FindSelEntry(hit);
        const int handle = entry ? entry->tracker.HitTest(point) : CDiagTracker::HitNothing;
        // A hit on one of the sizing handles is left out, so a handle lying over text still
        // resizes the symbol.
        if (view->selection().size() == 1
            && (handle == CDiagTracker::HitMiddle || handle == CDiagTracker::HitNothing)) {
            if (CLayTemplObj *line = hit->HitTestPart(view->mapping(), point)) {
                clickTextLine(view, hit, line, point);
                return 1;
            }
        }
    }

    const auto &selection = view->selection();
    if (isLine(hit) && selection.size() == 1) {
        CDiagVw::SelEntry *entry = view->FindSelEntry(hit);
        // The handles are tested against the tracker's own geometry, so it is brought up to date
        // with the line before the first HitTest.
        entry->tracker.SetupFromElement(*view);
        // A fork's bar, a shifted wing's bend and spine and a stem's foot
        // move by their handles; on a tree a fork or wing taken by its stem
        // moves whole with its children to another parent.
        const auto *line = static_cast<const CDiagRelLine *>(hit);
        const int kind = line->editKind();
        const int handle = entry->tracker.HitTest(point);
        m_part = CDiagRelLine::TreePartOfHandle(kind, handle);
        if (m_part != CDiagRelLine::PartNone
            || (handle == CDiagTracker::HitMiddle && view->isTreeDiagram()
                && CDiagRelLine::IsForkOrWingKind(kind))) {
            m_clicked = hit;
            m_drag = m_part != CDiagRelLine::PartNone ? Drag::TreePart : Drag::TreeMove;
            return 1;
        }
        // Labels are tested before ends and segments, so a label lying on its line can still be
        // taken.
        m_label = entry->tracker.HitLabel(point);
        if (m_label >= 0) {
            m_clicked = hit;
            m_drag = Drag::Label;
            return 1;
        }
        m_lineEnd = entry->tracker.HitLineEnd(point);
        // The segment is looked for only when no end was hit, so at most one of the two indexes is
        // 0 or higher and the choice of drag below is unambiguous.
        m_segment = m_lineEnd < 0 ? entry->tracker.HitSegment(point) : -1;
        if (m_lineEnd >= 0 || m_segment >= 0) {
            m_clicked = hit;
            m_drag = m_lineEnd >= 0 ? Drag::LineEnd : Drag::Segment;
        } else if (view->isTreeDiagram() && CDiagRelLine::IsPlainKind(kind) && line->source()
                   && line->target() && !line->HangsSourceBelow()) {
            // A child's line taken between its ends moves whole with the
            // child and what hangs below it.
            m_clicked = hit;
            m_drag = Drag::TreeMove;
        }
        return 1;
    }
    // On a tree several symbols can be selected together but not dragged together.
    if (selection.size() > 1 && view->isTreeDiagram())
        return 1;
    // Lines follow the rectangles they join, so a selection of nothing but lines has nothing that
    // could be moved.
    if (std::none_of(selection.begin(), selection.end(),
                     [](const auto &entry) { return !isLine(entry->symbol); })) {
        ShowMsg(MsgNoRectangleSelected);
        return 1;
    }
    // The saved rectangles are the fixed base of the whole drag: each preview and the final commit
    // start from them, not from the previous mouse position.
    for (const auto &entry : selection) {
        entry->saved = entry->symbol->GetRect();
        entry->tracker.SetupFromElement(*view);
    }
    CDiagVw::SelEntry *clicked = view->FindSelEntry(hit);
    if (!clicked)
        return 1;
    // Several symbols can only be moved, whichever handle was under the mouse; sizing needs a
    // single one.
    m_hit = selection.size() > 1 ? int(CDiagTracker::HitMiddle) : clicked->tracker.HitTest(point);
    // The points of a line are reshaped by the line commands, not dragged.
    if (m_hit == CDiagTracker::HitNothing || (isLine(hit) && selection.size() == 1))
        return 1;
    m_clicked = hit;
    m_drag = Drag::Track;
    return 1;
}

int CDiagSelectTool::OnMouseMove(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point)
{
    // Moves over another view, or after a press that started no drag, are ignored.
    if (view != m_view || m_drag == Drag::None)
        return 1;
    m_last = point;
    if (m_drag == Drag::RubberBand) {
        view->setRubberBand(Rect(m_start, point).normalized());
    } else if (m_drag == Drag::LineEnd) {
        if (CDiagVw::SelEntry *entry = view->FindSelEntry(m_clicked))
            entry->tracker.setLineEnd(m_lineEnd, point);
        view->viewport()->update();
    } else if (m_drag == Drag::Label) {
        if (CDiagVw::SelEntry *entry = view->FindSelEntry(m_clicked)) {
            // The label is put back at its stored place before it is shifted, because the shift is
            // the whole distance from m_start. With the mouse at 5 and then 8 pixels from the
            // start, the label would otherwise stand 13 pixels away instead of 8.
            entry->tracker.SetupFromElement(*view);
            if (std::optional<Rect> label = entry->tracker.labelRect(m_label)) {
                label->offset(point - m_start);
                entry->tracker.setLabelRect(m_label, *label);
            }
        }
        view->viewport()->update();
    } else if (m_drag == Drag::Segment || m_drag == Drag::TreePart || m_drag == Drag::TreeMove) {
        if (CDiagVw::SelEntry *entry = view->FindSelEntry(m_clicked)) {
            std::vector<Point> shown;
            for (const Point &p : linePreview(point))
                shown.push_back(view->LPtoDP(p));
            // An empty preview leaves the tracker's last points in place.
            if (!shown.empty())
                entry->tracker.setPoints(std::move(shown));
        }
        view->viewport()->update();
    } else {
        trackTo(point);
        if (isProductMovedAlone(view, m_clicked, m_hit))
            view->viewport()->setCursor((keys & Qt::ControlModifier) ? Qt::DragCopyCursor
                                                                     : Qt::SizeAllCursor);
    }
    return 1;
}

int CDiagSelectTool::OnLButtonUp(CDiagVw *view, Qt::KeyboardModifiers, const Point &point)
{
    if (view != m_view || m_drag == Drag::None)
        return 1;
    // In the branches below, a release at the exact start point is a plain click: nothing is
    // committed and no beep sounds.
    const Drag drag = m_drag;
    if (drag == Drag::RubberBand) {
        view->setRubberBand(std::nullopt);
        const Rect band = Rect(m_start, point).normalized();
        // A band of 0 by 12 pixels still selects; only a click without any movement is left out.
        if (band.width() > 0 || band.height() > 0)
            view->SelectInRect(band, true);
        endGesture();
        return 1;
    }
    if (drag == Drag::LineEnd) {
        if (point != m_start && !commitLineEnd(point))
            QApplication::beep();
    } else if (drag == Drag::Segment) {
        if (point != m_start && !commitSegment(point))
            QApplication::beep();
    } else if (drag == Drag::TreePart) {
        if (point != m_start && !commitTreePart(point))
            QApplication::beep();
    } else if (drag == Drag::TreeMove) {
        if (point != m_start && !commitTreeMove(point))
            QApplication::beep();
    } else if (drag == Drag::Label) {
        if (point != m_start && !commitLabel(point))
            QApplication::beep();
    } else if (point != m_start && !commitTrack(point))
        QApplication::beep();
    // Needed after a refusal as well, since the trackers still show the dragged preview and not
    // the symbols' real places.
    view->RefreshTrackers();
    endGesture();
    return 1;
}

int CDiagSelectTool::OnLButtonDblClk(CDiagVw *view, Qt::KeyboardModifiers keys, const Point &point)
{
    // The first click of the pair may have started a drag, which must not go on while the symbol
    // is being opened.
    endGesture();
    if (keys & Qt::ShiftModifier) {
        if (CDiagRel *hit = view->HitTestSymbols(view->DPtoLP(point), true))
            view->Deselect(hit);
        return 1;
    }
    if (view->selection().size() == 1) {
        view->selection().front()->symbol->OnOpen(view);
        view->RefreshTrackers();
    }
    return 1;
}

void CDiagSelectTool::Cancel(CDiagVw *view, bool keepDisplay)
{
    // Compared before endGesture clears m_view and m_drag; only the view that shows the preview
    // has something to take back.
    if (view && view == m_view && m_drag != Drag::None) {
        view->setRubberBand(std::nullopt);
        view->RefreshTrackers();
    }
    endGesture();
    CDiagTool::Cancel(view, keepDisplay);
}

// Returns model points, which OnMouseMove converts for the tracker. The cast relies on it being
// called only for Segment, TreePart and TreeMove drags, which OnLButtonDown starts on line symbols
// alone.
std::vector<Point> CDiagSelectTool::linePreview(const Point &point) const
{
    if (m_drag == Drag::Segment)
        return segmentPreview(point);
    const auto *line = static_cast<const CDiagRelLine *>(m_clicked);
    const Size by = m_view->DPtoLP(point) - m_view->DPtoLP(m_start);
    if (m_drag == Drag::TreePart)
        return line->PointsWithPartMoved(m_part, by);
    // For a TreeMove the line is just shown shifted as a whole; where it ends up is decided by
    // commitTreeMove from the symbol under the drop point.
    std::vector<Point> moved = line->polyline().points();
    for (Point &p : moved)
        p += by;
    return moved;
}

// The number of objects related to the text decides: several give a message and the properties of
// the symbol's element, none leads to addOrReplaceRelated, and exactly one is edited in place or
// shown in the property view.
void CDiagSelectTool::clickTextLine(CDiagVw *view, CDiagRel *symbol, CLayTemplObj *line,
                                    const Point &point)
{
    CProjDoc *doc = view->projDoc();
    const std::vector<CObj *> related = SymbolTexts::CollectRelatedObjs(
        *line, symbol->GetShownElement(), symbol->m_pDiagram, symbol);
    if (related.size() > 1) {
        ShowMsg(MsgSeveralRelated);
        // The message appears either way, but the properties are not opened while an undo
        // transaction is open.
        if (doc && !doc->IsUndoTrxOpen())
            doc->ShowProps(symbol->GetShownElement());
        return;
    }
    if (related.empty()) {
        view->addOrReplaceRelated(symbol, line);
        return;
    }
    // Text that belongs to no attribute cannot be edited in place, so the related object's
    // attribute page is opened instead.
    const CAtrType *atr = line->m_idAttr.get();
    if (!atr) {
        if (doc)
            doc->ShowProps(related.front(), AttributePage);
        return;
    }
    // Tests a single bit: an m_bin of 0x0A allows editing, 0x06 does not.
    if (atr->m_bin & EditInPlaceFlag)
        view->EditText(symbol, line, related.front(), point);
    else
        ShowMsg(MsgNotInPlace);
}

// The indexes go back to -1 because 0 is a valid label, end or segment. m_start and m_last keep
// their values, which are not read while m_drag is None.
void CDiagSelectTool::endGesture()
{
    m_drag = Drag::None;
    m_view = nullptr;
    m_clicked = nullptr;
    m_hit = CDiagTracker::HitNothing;
    m_lineEnd = -1;
    m_segment = -1;
    m_label = -1;
    m_part = CDiagRelLine::PartNone;
}

// Runs the change inside one undo transaction. When the change returns false, undoOwn is called
// and the pending message shown, so a change may stop halfway and just leave its reason pending.
// m_view must still be set.
bool CDiagSelectTool::inOneStep(CProjDoc *doc, const std::function<bool()> &change)
{
    UndoTransaction trx(doc);
    if (trx.refused())
        return false;
    ResetMsg();
    if (!change()) {
        trx.undoOwn();
        ShowPendingMsg();
        return false;
    }
    // The transaction is closed before the view updates, so the update sees the finished step.
    trx.end();
    m_view->OnUpdate(nullptr, 2, nullptr);
    return true;
}

bool CDiagSelectTool::commitLabel(const Point &point)
{
    auto *line = dynamic_cast<CDiagRelLine *>(m_clicked);
    CProjDoc *doc = m_view->projDoc();
    const CDiagObj *diagram = m_view->diagram();
    Rect label;
    if (!line || !doc || !diagram || !line->GetTextLineRect(m_label, &label))
        return false;
    label.offset(m_view->DPtoLP(point) - m_view->DPtoLP(m_start));
    // A label dropped outside the diagram is refused, not pushed back to the edge as moved
    // rectangles are.
    if (!diagram->ContainsRect(label)) {
        ShowMsg(MessageId::OutsideDiagram);
        return false;
    }
    Variant value;
    RectToVar(label, value);
    // The place is stored as an attribute value of the line, with one attribute for label 0 and
    // the other for any higher index.
    const CAtrType *atr =
        ObjAtr(line, m_label == 0 ? CDiagRelLine::AtrLabel1 : CDiagRelLine::AtrLabel2);
    if (!atr || !line->SetAtrValue(CObj::SetUndo, doc, atr, value))
        return false;
    m_view->invalidateSymbol(line);
    return true;
}

// Clamps the union of the saved rectangles, not each one, so all symbols get the same offset and
// keep their distances when the group reaches an edge. The diagram must not be null; trackTo and
// commitTrack check that first.
Size CDiagSelectTool::clampedMoveOffset(const Point &point) const
{
    const Point from = m_view->DPtoLP(m_start);
    const Point to = m_view->DPtoLP(point);
    Rect all;
    for (const auto &entry : m_view->selection()) {
        if (all.isNull())
            all = NormalizeLogRect(entry->saved);
        else
            UnionLogRect(&all, entry->saved);
    }
    const CDiagObj *diagram = m_view->diagram();
    return CDiagTracker::ClampOffset(all, to - from, diagram->extent());
}

// Changes only the tracker rectangles. No grid snapping is applied here, so a symbol can land
// slightly beside its preview once commitTrack snaps it.
void CDiagSelectTool::trackTo(const Point &point)
{
    const CDiagObj *diagram = m_view->diagram();
    if (!diagram)
        return;
    for (const auto &entry : m_view->selection())
        m_view->invalidateRect(entry->saved);
    if (m_hit == CDiagTracker::HitMiddle) {
        const Size offset = clampedMoveOffset(point);
        for (const auto &entry : m_view->selection()) {
            Rect moved = entry->saved;
            moved.offset(offset);
            entry->tracker.setRect(m_view->LPtoDP(moved));
        }
    } else if (CDiagVw::SelEntry *entry = m_view->FindSelEntry(m_clicked)) {
        entry->tracker.setRect(m_view->LPtoDP(sizedRect(*entry, point)));
    }
    m_view->viewport()->update();
}

Rect CDiagSelectTool::sizedRect(const CDiagVw::SelEntry &entry, const Point &point) const
{
    // The edges the handle moves follow the mouse in model units, so that
    // the others stay exactly where they were.
    const Size delta = m_view->DPtoLP(point) - m_view->DPtoLP(m_start);
    // Starts from the saved rectangle on each call, so going back to the start point gives the
    // original size again.
    const Rect sized = CDiagTracker::ApplyHandle(entry.saved, m_hit, delta);
    return CDiagTracker::ClampToExtent(sized, m_view->diagram()->extent());
}

// Works out all target rectangles first and then applies them in one transaction, so a refusal
// while planning leaves nothing to undo.
bool CDiagSelectTool::commitTrack(const Point &point)
{
    CDiagVw *view = m_view;
    CProjDoc *doc = view->projDoc();
    const CDiagObj *diagram = view->diagram();
    CDiagVw::SelEntry *clicked = view->FindSelEntry(m_clicked);
    if (!doc || !diagram || !clicked)
        return false;

    // The places the symbols go to, worked out before anything changes.
    std::vector<std::pair<CDiagRel *, Rect>> moves;
    const int step = view->snapStep();
    if (m_hit == CDiagTracker::HitMiddle) {
        Size offset = clampedMoveOffset(point);
        // Only the clicked symbol is snapped, and the others take over its corrected offset. If
        // its left edge goes from 103 to 123 and snaps to 120, the offset becomes 17, and a symbol
        // at 205 goes to 222 even if that is off the grid.
        if (step > 0) {
            Rect snapped = clicked->saved;
            snapped.offset(offset);
            m_clicked->SnapRectToGrid(&snapped, true, step);
            offset = Size(snapped.left - clicked->saved.left, snapped.top - clicked->saved.top);
            // Snapping must not carry the selection over the extent's edge.
            const Size inside = offset;
            offset = CDiagTracker::ClampOffset(clicked->saved, inside, diagram->extent());
        }
        // Snapping can bring the offset back to zero; that counts as success, without a beep or an
        // undo step.
        if (offset == Size())
            return true;
        for (const auto &entry : view->selection()) {
            // Lines follow the symbols they join.
            if (isLine(entry->symbol))
                continue;
            Rect moved = entry->saved;
            moved.offset(offset);
            moves.emplace_back(entry->symbol, moved);
        }
    } else {
        Rect sized = NormalizeLogRect(sizedRect(*clicked, point));
        if (step > 0)
            m_clicked->SnapRectToGrid(&sized, false, step);
        // Model y grows upwards, so a proper rectangle has its top above its bottom. One without
        // width or height is refused.
        if (sized.right <= sized.left || sized.top <= sized.bottom)
            return false;
        moves.emplace_back(m_clicked, sized);
    }

    UndoTransaction trx(doc);
    if (trx.refused())
        return false;
    // The first symbol that refuses ends the loop, and undoOwn covers those already moved, so the
    // selection does not end up half moved.
    for (const auto &[symbol, rect] : moves) {
        if (!symbol->ResizeWithSubtree(view, rect)) {
            trx.undoOwn();
            ShowPendingMsg();
            return false;
        }
    }
    return true;
}
