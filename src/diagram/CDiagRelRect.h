#pragma once

#include "CDiagRel.h"

#include "CDiagRelType.h"

#include <vector>

class CDiagRelLine;

// The symbol of a dictionary object on a diagram: a filled shape with the
// lists of the line symbols attached to it (which it does not own). Painting
// and the texts of its layout template live in CDiagRelRectDraw.cpp.
class CDiagRelRect : public CDiagRel
{
    KALV_DECLARE_CLASS(CDiagRelRect)

public:
    CDiagRelRect();
    // A new symbol centred on a point with the size of the layout template
    // that the type finds in templSource (attribute 96); on top of the
    // diagram's symbols when one is given, in the document's list when one
    // is given.
    CDiagRelRect(CProjDoc *doc, const Point &centre, CDiagRelType *type, CDictVwObj *diagram,
                 const std::vector<LinkedElement> &templSource);
    ~CDiagRelRect() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void ResetValues() override;
    QString GetDisplayName(int style) const override;
    CDiagRel *CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    // Attribute 116, the fill colour (0xRRGGBB); the rest as every symbol.
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;
    bool GetPropValue(const CAtrType *atr, Variant &value) const override;

    Point GetCenter() const override { return m_rect.center(); }
    Rect GetRect() const override { return m_rect; }
    void Draw(DrawContext &dc, bool shadowPass, Rect *bounds) override;
    // 1 when the symbol lies wholly inside the rectangle (edges inclusive).
    int HitsRect(const Rect &rect) const override;
    int GetBorderPoint(const Point &a, const Point &b, Point *out) const override;
    // Unless touching, the symbol is shrunk by one unit first, so that a
    // shared edge does not count.
    int Intersects(const Rect &rect, bool touching) const override;
    int ContainsPoint(const Point &p) const override;
    // Also: a rectangle that shows no element; on a flow diagram (type 12)
    // an activity, decision or connection without flow lines (symbol type
    // 93) in and out (catalogue messages 130 to 132).
    CheckTally CheckConsistency(CProjDoc *doc, int level,
                                const CheckLineSink &addLine) const override;
    int OffsetBy(CProjDoc *doc, const Size &offset, int flags, const CDiagRel *ignore,
                 const std::vector<CDiagRel *> *ignoreList) override;
    CLayTemplObj *HitTestPart(const DcMapping &mapping, const Point &devicePoint) const override;
    QString GetTextLineValue(const CLayTemplObj *line) const override;

    // The text a text line draws: its value, else its placeholder.
    QString TextOfLine(const CLayTemplObj &line) const;

    // Enters a line in the list of a role once: 1 source (outgoing), 2 target
    // (incoming), 3 third symbol. DetachLine takes it out of every list.
    void AttachLine(CDiagRelLine *line, int role);
    void DetachLine(CDiagRelLine *line);

    int32_t m_brushStyle = 0;
    uint32_t m_fillColour = 0x80FFFF; // 116, a colour reference
    int32_t m_brushHatch = 4;
    std::vector<CDiagRelLine *> m_outgoing; // not owned
    std::vector<CDiagRelLine *> m_incoming;
    std::vector<CDiagRelLine *> m_thirdLines;

private:
    void checkFlowLines(CProjDoc *doc, const CheckLineSink &addLine, CheckTally &tally) const;
};
