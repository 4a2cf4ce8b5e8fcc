// The select tool's drag of a selected line's segment across itself.
#include "CDiagTool.h"

#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"

#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "GeomUtil.h"
#include "NumberedMessages.h"

std::vector<Point> CDiagSelectTool::segmentPreview(const Point &point) const
{
    const auto *line = dynamic_cast<const CDiagRelLine *>(m_clicked);
    if (!line || !m_view)
        return {};
    // Both points are converted before they are subtracted, so an origin in the mapping cancels
    // out and only the distance in model units is left.
    const Size by = m_view->DPtoLP(point) - m_view->DPtoLP(m_start);
    const Rect source = line->source() ? NormalizeLogRect(line->source()->GetRect()) : Rect();
    const Rect target = line->target() ? NormalizeLogRect(line->target()->GetRect()) : Rect();
    // An end without a symbol is passed as null, not as the empty Rect made above, so that a free
    // end is not taken for a rectangle at the origin.
    return CDiagRelLine::PointsWithSegmentMoved(line->polyline().points(), m_segment, by,
                                                line->source() ? &source : nullptr,
                                                line->target() ? &target : nullptr);
}

bool CDiagSelectTool::commitSegment(const Point &point)
{
    CDiagVw *view = m_view;
    CProjDoc *doc = view->projDoc();
    auto *line = dynamic_cast<CDiagRelLine *>(m_clicked);
    if (!doc || !line)
        return false;
    return inOneStep(doc, [&] {
        view->invalidateSymbol(line);
        return line->DragSegment(doc, m_segment, view->DPtoLP(point) - view->DPtoLP(m_start)) != 0;
    });
}

// Works without inOneStep, so it clears the pending message first, shows it on refusal and calls
// OnUpdate itself. It needs m_view and m_start still set, which holds because OnLButtonUp calls
// endGesture only after the commit.
bool CDiagSelectTool::commitTreePart(const Point &point)
{
    CDiagVw *view = m_view;
    CProjDoc *doc = view->projDoc();
    auto *line = dynamic_cast<CDiagRelLine *>(m_clicked);
    if (!doc || !line)
        return false;
    ResetMsg();
    view->invalidateSymbol(line);
    if (!line->MoveTreePart(doc, m_part, view->DPtoLP(point) - view->DPtoLP(m_start))) {
        ShowPendingMsg();
        return false;
    }
    view->OnUpdate(nullptr, 2, nullptr);
    return true;
}
