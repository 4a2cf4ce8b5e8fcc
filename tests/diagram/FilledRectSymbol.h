#pragma once
// A rectangle symbol of its own fill colour and no outline, on a diagram:
// what tests that probe painted pixels place.
#include "CDiagObj.h"
#include "CDiagRelRect.h"

#include "CProjDoc.h"

#include "DcColor.h"
#include "Geom.h"

inline CDiagRelRect *addFilledRect(CProjDoc &doc, CDiagObj *diagram, const Rect &r, ColorRef fill)
{
    auto *s = new CDiagRelRect;
    s->setId(doc.NewObjId());
    s->m_pDiagram = diagram;
    s->m_rect = r;
    s->m_fillColour = fill;
    s->m_flags |= CDiagRel::OwnFillColour;
    s->setLogPen(LogPen{0, 0, 0, 0});
    s->AddToDoc(&doc);
    return s;
}
