/*
 * Shows one diagram in a scrolling, zoomable window and keeps the selection marks, scroll range,
 * zoom bar, rulers and frame title in step with the document. OpenViewObj leads in: it reuses the
 * diagram's open view or builds a new one and gives it the diagram before the first update. After
 * that, document changes arrive as hints in OnUpdate, which ignores some, handles some narrowly
 * and answers the rest with a full refresh. Drawing and printing take their areas from the
 * diagram's extent and bounding rectangle, in model units with y up.
 */
#include "CDiagVw.h"

#include <ViewHint.h>

#include "CDiagObj.h"
#include "CDiagFrm.h"
#include "CDiagRelLine.h"
#include "CZoomBar.h"

#include "CObjType.h"
#include "CProjDoc.h"

#include "ChildFrame.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "DrawContext.h"
#include "GeomUtil.h"

#include <algorithm>

CDiagVw::CDiagVw(QWidget *parent) : CDictVw(parent)
{
    // Qt sends move events without a pressed button only when tracking is on.
    viewport()->setMouseTracking(true);
    registerCommands();
    registerGenerationCommands();
}

CDiagVw::~CDiagVw() = default;

CDiagObj *CDiagVw::diagram() const
{
    // The cast is unchecked, so the shown object must be a CDiagObj or null; setDiagram accepts
    // nothing else.
    return static_cast<CDiagObj *>(m_pObj);
}

void CDiagVw::setDiagram(CDiagObj *diagram)
{
    setShownObject(diagram);
}

void CDiagVw::OnInitialUpdate()
{
    // A read-only project takes no drops.
    viewport()->setAcceptDrops(!isReadOnly());
    // The scroll range is set before the view scrolls to the drawing.
    UpdateScrollSizes(false);
    // The window opens on the drawing, wherever in the diagram it lies.
    if (const CDiagObj *diag = diagram()) {
        const Rect bound = diag->GetBoundRect();
        // An empty diagram has a null bounding rectangle and causes no scrolling.
        if (!bound.isNull())
            ScrollToModelPos(bound.topLeft());
    }
    if (ChildFrame *frame = GetParentFrame())
        frame->OnUpdateFrameTitle();
    afterUpdate();
    viewport()->update();
}

void CDiagVw::OnUpdate(View *, int hint, SerialObject *hintObject)
{
    switch (hint) {
    case HintTrxBegin:
    case HintObjectAdded:
        // Drawn once the transaction ends.
        return;
    case HintObjectRemoved:
        // A symbol that goes (or the element it shows) leaves the selection
        // at once: nothing may point at it afterwards.
        if (auto *line = dynamic_cast<CDiagRelLine *>(hintObject))
            line->RemoveFromView(this);
        else if (auto *obj = dynamic_cast<CObj *>(hintObject))
            ForgetObject(obj);
        return;
    case HintSelectObject:
        SelectObjectOf(hintObject);
        return;
    case HintDiagramSize:
        // The hint may concern another diagram of the same document, whose size does not matter
        // here.
        if (hintObject == diagram()) {
            UpdateScrollSizes(true);
            afterUpdate();
        }
        return;
    default:
        break;
    }
    UpdateScrollSizes(true);
    if (ChildFrame *frame = GetParentFrame())
        frame->OnUpdateFrameTitle();
    // Trackers hold window pixels, so they are rebuilt after the scroll sizes, which can shift the
    // drawing in the window.
    RefreshTrackers();
    afterUpdate();
}

// Both parts are optional: a view without a zoom bar or in another kind of frame skips them.
void CDiagVw::afterUpdate()
{
    if (CZoomBar *bar = zoomBar())
        bar->SetZoomFromObject();
    if (auto *frame = qobject_cast<CDiagFrm *>(GetParentFrame()))
        frame->ShowRulers(this);
}

Rect CDiagVw::zoomBoundRect() const
{
    const CDiagObj *diag = diagram();
    return diag ? diag->GetBoundRect() : Rect();
}

void CDiagVw::OnSetPreviewMode(bool preview)
{
    if (auto *frame = qobject_cast<CDiagFrm *>(GetParentFrame()))
        frame->OnSetPreviewMode(preview);
}

void CDiagVw::OnZoomChanging()
{
    // The edit in place ends while the old zoom still applies, since its field was laid out for
    // that scale.
    endTextEdit(false);
}

void CDiagVw::OnZoomChanged()
{
    // The stored tracker pixels belong to the old zoom and must be renewed before the repaint.
    RefreshTrackers();
    viewport()->update();
}

void CDiagVw::DrawContents(DrawContext &dc, const Rect &clip, bool printStyle)
{
    const CDiagObj *diag = diagram();
    if (!diag)
        return;
    // Only the drawing's own area gets its background (y up: top > bottom).
    const Rect &e = diag->extent();
    // This is the overlap of clip and extent; with y up the lower top and the higher bottom bound
    // it. Clip 1200 to 300 on an extent of 1000 to 0 gives 1000 to 300.
    const Rect area(std::max(clip.left, e.left), std::min(clip.top, e.top),
                    std::min(clip.right, e.right), std::max(clip.bottom, e.bottom));
    // Areas that only touch or lie apart leave no overlap, and nothing is drawn.
    if (area.left >= area.right || area.top <= area.bottom)
        return;
    // Grid and page lines are aids of the screen, not of the paper.
    diag->Draw(dc, area, !printStyle && !dc.isPrinting());
}

Rect CDiagVw::contentRect() const
{
    const CDiagObj *diag = diagram();
    if (!diag)
        return Rect();
    const Rect bound = diag->GetBoundRect();
    // An empty diagram prints its whole drawing area.
    return bound.isNull() ? diag->extent() : bound;
}

std::vector<Rect> CDiagVw::unbreakableRects() const
{
    // The symbols with an outline; a line may cross a page break.
    std::vector<Rect> rects;
    if (const CDiagObj *diag = diagram())
        for (const CDiagRel *symbol : diag->symbols())
            if (!symbol->IsLineSymbol())
                rects.push_back(NormalizeLogRect(symbol->GetRect()));
    return rects;
}

// Gives "Type editor - Document - Diagram"; without a diagram only the document's title is left,
// or an empty string without a document.
QString CDiagVw::frameTitle() const
{
    const CDiagObj *diag = diagram();
    if (!diag)
        return GetDocument() ? GetDocument()->GetTitle() : QString();
    const QString typeName = diag->type() ? diag->type()->GetTypeName(1) : QString();
    const QString docTitle = GetDocument() ? GetDocument()->GetTitle() : QString();
    return typeName + QStringLiteral(" editor - ") + docTitle + QStringLiteral(" - ")
           + diag->GetDisplayName(2);
}

CDiagVw *CDiagVw::OpenViewObj(CProjDoc *doc, CDiagObj *diagram)
{
    // A diagram of another document is refused, because the new view would be tied to the wrong
    // one.
    if (!doc || !diagram || diagram->document() != doc)
        return nullptr;
    // An open view of the diagram is brought to the front instead of making a second one. Null
    // from viewOf, or a view of another class, fails the cast and leads on to a new view.
    if (auto *open = qobject_cast<CDiagVw *>(viewOf(diagram))) {
        if (ChildFrame *frame = open->GetParentFrame())
            frame->ActivateFrame();
        return open;
    }
    DocTemplate *tmpl = nullptr;
    auto *view = DocTemplate::CreateViewOf<CDiagVw>(doc, TemplateId, &tmpl);
    if (!view)
        return nullptr;
    // The diagram must be in place before the first update, because OnInitialUpdate takes the
    // scroll position and title from it.
    view->setDiagram(diagram);
    tmpl->InitialUpdateFrame(view->GetParentFrame(), doc, true);
    return view;
}
