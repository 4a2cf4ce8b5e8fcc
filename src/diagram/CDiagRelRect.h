#pragma once

#include "CDiagRel.h"

#include "CDiagRelType.h"

#include "CompactList.h"
#include "RectSymbolLook.h"

#include <vector>

class CDiagRelLine;
class CDictRel;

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
    SerialObject *FindShapeById(int32_t id) const override;
    CDiagRel *CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    // Attribute 116, the fill colour (0xRRGGBB); the rest as every symbol.
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;
    bool GetPropValue(const CAtrType *atr, Variant &value) const override;

    Point GetCenter() const override { return m_rect.center(); }
    Rect GetRect() const override { return m_rect; }
    void Draw(DrawContext &dc, bool shadowPass, Rect *bounds) override;
    // What Draw paints, as plain values: the shadow part, the shape and texts
    // (body part), or both.
    RectSymbolLook Look(bool shadowPart, bool bodyPart) const;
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
    // The same in an analysis run: the flow lines of each diagram are
    // looked at once in the run, not once for every symbol on it.
    CheckTally CheckConsistency(const AnalysisContext &ctx) const override;
    int OffsetBy(CProjDoc *doc, const Size &offset, int flags, const CDiagRel *ignore,
                 const std::vector<CDiagRel *> *ignoreList) override;
    CLayTemplObj *HitTestPart(const DcMapping &mapping, const Point &devicePoint) const override;
    QString GetTextLineValue(const CLayTemplObj *line) const override;

    // The text a text line draws: its value, else its placeholder.
    QString TextOfLine(const CLayTemplObj &line) const;
    // Whether every text, as drawn, lies inside the symbol's outline.
    bool TextsFitOutline();
    // Grows the rectangle about its centre until its texts fit inside its
    // outline, a long text wrapped to a few lines; never shrinks it. True when
    // it grew. For a symbol just made, before anything is attached to it.
    bool GrowToFitTexts();

    // ---- The lines attached to the rectangle (CDiagRelRectLines.cpp) -------

    // Makes this rectangle the line's end of a role: 1 source (outgoing list),
    // 2 target (incoming list), 3 third symbol (third-symbol list). Mode 1
    // goes through the line's attribute (87, 88, 98) with undo and stamps the
    // rectangle as modified; other modes set the end directly. 0 when refused.
    int AttachLine(int mode, CProjDoc *doc, CDiagRelLine *line, int role);
    // List upkeep only, for the line that already names this rectangle as an
    // end: enters it once in the list of the role, or takes it out of all.
    void EnterLine(CDiagRelLine *line, int role);
    void DetachLine(CDiagRelLine *line);
    // The ends of the attached lines follow the rectangle from oldRect to its
    // current place (movedOnly: the size is unchanged); lines in `exclude`
    // stay. 0 when a move is refused.
    int FollowMove(const Rect &oldRect, bool movedOnly, const std::vector<CDiagRelLine *> &exclude,
                   SymbolView *view);
    // The first incoming line of a plain kind (12 or 3): the line from the
    // parent on a tree. Null when none.
    CDiagRelLine *FindFirstIncomingFlowLine() const;
    // The lines that hang a child below this rectangle on a tree: the
    // outgoing ones and the incoming ones from symbols that are no node of
    // the tree (CDiagRelLine::HangsSourceBelow).
    std::vector<CDiagRelLine *> TreeChildLines() const;
    // The fork or wing that hangs below the rectangle: with a stem (kind 2)
    // the one starting at the stem's foot, else the one starting on the
    // bottom edge. Null when none.
    CDiagRelLine *FindAlignedOutgoingLine() const;
    // The flow lines (any line drawing the flow relation) of the outgoing (direction 0) or
    // incoming list, once each, and the annotation ties (relations of type
    // 39) of the objects they stand for, once each.
    void CollectLinesOfType93(int direction, std::vector<CDiagRelLine *> &lines,
                              std::vector<CDictRel *> &relations) const;

    // The brush's style and hatch, as stored.
    int32_t brushStyle() const;
    int32_t brushHatch() const;
    void setBrush(int32_t style, int32_t hatch);

private:
    // Beside the fill colour, in the room the base leaves; a value too wide
    // here is kept beside the symbol.
    uint8_t m_brushStyle = 0;
    uint8_t m_brushHatch = 4;

public:
    uint32_t m_fillColour = 0x80FFFF;       // 116, a colour reference
    CompactList<CDiagRelLine *> m_outgoing; // not owned
    CompactList<CDiagRelLine *> m_incoming;
    CompactList<CDiagRelLine *> m_thirdLines;

private:
    class FlowLineEnds;
    void writeBrush(Archive &ar) const;
    void readBrush(Archive &ar);
    CheckTally checkRect(CProjDoc *doc, int level, const CheckLineSink &addLine,
                         FlowLineEnds *flowEnds) const;
    // flowEnds: the run's lookup, or null to look at the diagram's elements.
    void checkFlowLines(CProjDoc *doc, const CheckLineSink &addLine, CheckTally &tally,
                        FlowLineEnds *flowEnds) const;
    void checkCarriedProduct(CProjDoc *doc, const CheckLineSink &addLine, CheckTally &tally) const;
    void reportDiagramWarning(CProjDoc *doc, const CheckLineSink &addLine, CheckTally &tally,
                              uint32_t number) const;
};
