// The relation tool: a line drawn from one symbol to another becomes a
// relation line.
#include "CDiagTool.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"

#include "CDiagRelLineType.h"
#include "CDictObj.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"
#include "ViewHint.h"

#include "NumberedMessages.h"

#include <QApplication>

// One tool serves all views, so m_view has to tell which of them a drag belongs to; null means no
// drag is under way.
CDiagRelTool &CDiagRelTool::instance()
{
    static CDiagRelTool tool;
    return tool;
}

int CDiagRelTool::OnLButtonDown(CDiagVw *view, Qt::KeyboardModifiers, const Point &point)
{
    // On a tree a relation starts on a symbol.
    if (view->isTreeDiagram() && !view->HitTestSymbols(view->DPtoLP(point), false)) {
        QApplication::beep();
        return 0;
    }
    m_view = view;
    // Both points stay in device coordinates for the rubber line; makeLine converts them when the
    // button is released.
    m_start = m_end = point;
    return 1;
}

int CDiagRelTool::OnMouseMove(CDiagVw *view, Qt::KeyboardModifiers, const Point &point)
{
    if (view != m_view)
        return 1;
    m_end = point;
    view->setRubberLine(std::make_pair(m_start, m_end));
    return 1;
}

int CDiagRelTool::OnLButtonUp(CDiagVw *view, Qt::KeyboardModifiers, const Point &point)
{
    if (view != m_view)
        return 0;
    view->setRubberLine(std::nullopt);
    const Point start = m_start;
    // The rubber line and m_view are cleared before the checks below, so a refused line also
    // leaves no drag behind.
    m_view = nullptr;
    if (view->isReadOnly())
        return 0;
    if (!makeLine(view, start, point))
        return 0;
    // Reached only after a line was made; after a refusal the tool is not cancelled. m_view is
    // null by now, so what remains is the base class's part.
    Cancel(view, true);
    return 1;
}

void CDiagRelTool::Cancel(CDiagVw *view, bool keepDisplay)
{
    if (view && view == m_view && !keepDisplay)
        view->setRubberLine(std::nullopt);
    m_view = nullptr;
    CDiagTool::Cancel(view, keepDisplay);
}

// Creates the line, its two attachments, its route and its relation in one transaction. Each
// failure after the transaction has opened goes through refuse, which takes the work back before
// it shows the message.
bool CDiagRelTool::makeLine(CDiagVw *view, const Point &start, const Point &end)
{
    CProjDoc *doc = view->projDoc();
    CDiagObj *diagram = view->diagram();
    if (!doc || !diagram)
        return false;
    UndoTransaction trx(doc);
    if (trx.refused())
        return false;
    ResetMsg();
    const Point a = view->DPtoLP(start);
    const Point b = view->DPtoLP(end);
    CDiagRelRect *from = nullptr;
    CDiagRelRect *to = nullptr;
    CDiagRelLineType *lineType = nullptr;
    const auto refuse = [&] {
        trx.undoOwn();
        ShowPendingMsg();
        view->RefreshTrackers();
        return false;
    };
    // The view's relation choice goes before its current type. If that is no CDiagRelType either,
    // wanted stays null and the validation gets it so.
    const CDiagRelType *wanted = view->relationChoiceLineType();
    if (!wanted)
        wanted = dynamic_cast<const CDiagRelType *>(view->currentType());
    // A non-zero result means refusal. After 0, from, to and lineType are used without a further
    // check, so the validation must have filled all three.
    if (CDiagRelLine::ValidateNewRelationLine(diagram, a, b, wanted, &from, &to, &lineType))
        return refuse();
    auto *line = new CDiagRelLine(doc, diagram, lineType);
    if (SerialObject *templ =
            lineType->FindAttrSource(CDiagRel::AtrLayTempl, view->templateSourceFor(lineType)))
        line->setLayTempl(dynamic_cast<CLayTempl *>(templ));
    // 1 attaches the line by its source end and 2 by its target end. Both come before Reroute, and
    // the first failure stops the rest.
    if (!from->AttachLine(CObj::SetUndo, doc, line, 1)
        || !to->AttachLine(CObj::SetUndo, doc, line, 2)
        || !line->Reroute(doc, view, a, b, false, false))
        return refuse();
    // Either may be null when the symbol shows something other than a CDictObj;
    // GetOrCreateRelation then decides, and a null relation refuses the line.
    auto *source = dynamic_cast<CDictObj *>(from->GetShownElement());
    auto *target = dynamic_cast<CDictObj *>(to->GetShownElement());
    CDictRel *rel = view->GetOrCreateRelation(line, source, target);
    if (!rel)
        return refuse();
    diagram->StampModified(doc, nullptr, CObj::SetUndo);
    doc->UpdateAllViews(nullptr, HintObjectAdded, line);
    // The transaction ends before the line is selected, so the selection is not part of it.
    trx.end();
    view->Select(line, CDiagVw::SelClearFirst | CDiagVw::SelShowInStatus);
    return true;
}
