#pragma once

#include "CDictVwObj.h"
#include "CObjType.h"
#include "CObj.h"
#include "LayTemplRef.h"
#include "LinkedRef.h"
#include "LogPen.h"

#include "CompactList.h"
#include "DcTextLayoutCache.h"
#include "Geom.h"

#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDictObj;
class CLayTempl;
class CLayTemplObj;
class CSymLine;
class CSymRect;
class DcMapping;
class DrawContext;
class SymbolView;

// The base of every symbol on a diagram or a matrix: one occurrence of a
// dictionary element (object or relation) on one diagram. The diagram keeps its
// symbols in z-order (its element list) and the element keeps its own list of
// symbols; neither list owns them (the document does).
//
// References to the diagram, the element, the template and the shape are
// pointers once linked; while a record is being read (or a compact record has
// just been restored) they are ids, turned into pointers by LinkAfterLoad or
// RelinkOnRestore.
class CDiagRel : public CObj
{
    KALV_DECLARE_CLASS(CDiagRel)

public:
    // The symbol's graphic attribute ids.
    enum SymbolAtr : int32_t {
        AtrWidth = 45,
        AtrHeight = 46,
        AtrShadow = 47,
        AtrRect = 93,
        AtrLayTempl = 96,
        AtrZOrder = 107,
        AtrLineWidth = 113,
        AtrLineColour = 114,
        AtrShape = 115,
        AtrFillColour = 116,
        AtrDefaultFlags = 117,
    };
    // Bits of the default-flags word: the symbol's own value applies.
    enum OwnFlag : uint32_t {
        OwnLineColour = 1,
        OwnLineWidth = 2,
        OwnFillColour = 4,
        OwnShadow = 8,
    };

    CDiagRel();
    CDiagRel(CProjDoc *doc, CObjType *type);
    ~CDiagRel() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void LinkAfterLoad(CProjDoc *doc) override;
    void RelinkOnRestore(CProjDoc *doc) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    void AddToDoc(CProjDoc *doc) override;
    void ResetValues() override;

    QString GetDisplayName(int style) const override;
    // A copy standing on no diagram: CopySymbol with none.
    CObj *CopyTo(CProjDoc *doc, CObj *target) override;
    // Copies the base part into target (a new CDiagRel when null): no text
    // rectangles, the same rectangle, element, template, shape and pen, and
    // the given diagram (the copy is not entered in its list). Shadow and
    // z-order are left to the subclasses. Answers the target.
    virtual CDiagRel *CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram);
    // Graphic and geometric attributes 45, 46, 47, 93, 96, 107, 113, 114, 115,
    // 117; anything else goes to the object.
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;

    CDict *GetShownElement() const override { return m_pDict; }
    void SetShownElement(CDict *element) override;
    CDictVwObj *GetHoldingView() const override { return m_pDiagram; }

    // ---- The symbol interface (every kind overrides what it draws) ---------

    virtual Point GetCenter() const { return Point(); }
    // Opens the view's in-place editor over a text line's area. Nothing on a
    // read-only document or without a view.
    virtual void EditTextInPlace(SymbolView *view, CLayTemplObj *line, const Point &point);
    // The in-place editor's commit: on a writable document the edited
    // object's attribute is set in undo mode, the symbol redrawn and, when
    // the value changed, every view of the document told. 1 when it changed.
    int CommitTextEdit(CProjDoc *doc, CObj *edited, const CAtrType *atr, const Variant &value,
                       SymbolView *view);
    // The area of a text line for the in-place editor, in model units; false
    // when the symbol has none for it.
    virtual bool GetTextLineRect(int index, Rect *rect) const;
    virtual Rect GetRect() const { return Rect(); }
    // Sizing handles 1..n on m_rect (1 top-left, clockwise to 8 left-middle).
    virtual int GetHandleCount() const { return 8; }
    virtual Point GetHandle(int handle) const;
    virtual Qt::CursorShape GetHandleCursor(int handle) const;
    // Paints the symbol (shadow pass first, then the symbol), growing bounds
    // (model units, y up; an all-zero rectangle counts as empty) by what it
    // drew. The base draws nothing.
    virtual void Draw(DrawContext &dc, bool shadowPass, Rect *bounds);
    // Sets attribute 93 in undo mode when the rectangle differs and the
    // document is writable; the view repaints the old and the new area.
    virtual int MoveTo(CProjDoc *doc, const Rect &rect, SymbolView *view);
    // Unselected: 1 when left <= x < right and bottom < y <= top. Selected: the
    // number of the first handle whose 6 x 6 pixel square holds the point.
    virtual int HitTest(const Point &p, const DcMapping &mapping, bool selected) const;
    // Whether the symbol meets a rectangle (the rectangle kinds: lies inside).
    virtual int HitsRect(const Rect &rect) const;
    // Where the segment a-b meets the symbol's outline.
    virtual int GetBorderPoint(const Point &a, const Point &b, Point *out) const
    {
        (void)a, (void)b, (void)out;
        return 0;
    }
    virtual int Intersects(const Rect &rect, bool touching) const
    {
        (void)rect, (void)touching;
        return 0;
    }
    virtual int ContainsPoint(const Point &p) const
    {
        (void)p;
        return 0;
    }
    // Moves the symbol by an offset in undo mode; 0 when the new place is
    // blocked (outside the diagram, or over a symbol that is neither ignore
    // nor in ignoreList). The move itself stays.
    virtual int OffsetBy(CProjDoc *doc, const Size &offset, int flags, const CDiagRel *ignore,
                         const std::vector<CDiagRel *> *ignoreList)
    {
        (void)doc, (void)offset, (void)flags, (void)ignore, (void)ignoreList;
        return 0;
    }
    // Opens the shown element in the view.
    virtual void OnOpen(SymbolView *view);
    // The text line of the template whose painted area holds a device point.
    virtual CLayTemplObj *HitTestPart(const DcMapping &mapping, const Point &devicePoint) const
    {
        (void)mapping, (void)devicePoint;
        return nullptr;
    }
    // The effective value of 47, 113, 114, 116 (own when its default flag is
    // set, else the template's) and 115 (own shape, else the template's).
    // False, value untouched, for any other attribute.
    virtual bool GetPropValue(const CAtrType *atr, Variant &value) const;

    // The text a text line shows now, without placeholder (the in-place
    // editor starts with it). The base shows none.
    virtual QString GetTextLineValue(const CLayTemplObj *line) const;
    // The consistency check at a level (only level 3 checks): the symbol's
    // place in its element's and its diagram's lists, its symbol type, and
    // the template and shape it names. Each finding goes to addLine and to
    // the document's check messages and counts as one error.
    virtual CheckTally CheckConsistency(CProjDoc *doc, int level,
                                        const CheckLineSink &addLine) const;
    // The analysis's form of the check (CDiagRelAnalysis.cpp): the level is
    // the context's mode, the lines and records go to its bar and document.
    CheckTally CheckConsistency(const AnalysisContext &ctx) const override;
    // Matrix columns and rows need no symbol type of their element's.
    virtual bool checksSymbolType() const { return true; }
    // Runs a check with the analysis' sink: its lines go to the run's bar,
    // and the check messages it files take those lines.
    static CheckTally CheckInRun(const AnalysisContext &ctx,
                                 const std::function<CheckTally(const CheckLineSink &)> &check);

    // The effective shape (own, else the template's), or null.
    SerialObject *effectiveShape() const;
    // Grows bounds by r (see Draw).
    static void GrowBounds(Rect *bounds, const Rect &r);
    // The symbol of a list standing on diagram and showing element, or null.
    static CDiagRel *FindDiagRelInList(const std::vector<CDiagRel *> &list,
                                       const CDictVwObj *diagram, const CDict *element);
    // Snaps a rectangle being placed or moved (moved: left and top snap, the
    // size is kept) or sized (only the edges that differ from m_rect snap) to
    // a grid step; the caller asks whether its diagram snaps.
    void SnapRectToGrid(Rect *rect, bool moved, int step) const;
    // The nearest multiple of step (an exact half goes towards zero).
    static int SnapToGrid(int c, int step);
    // The graphic commands over a selection, one undo transaction each; 1 when
    // anything changed.
    static int SetGraphicAtrOfSelection(CProjDoc *doc, const std::vector<CDiagRel *> &symbols,
                                        int32_t atrId, const Variant &value, SymbolView *view);
    static int ResetGraphicAtrsOfSelection(CProjDoc *doc, const std::vector<CDiagRel *> &symbols,
                                           const std::vector<int32_t> &atrIds, SymbolView *view);

    // ---- Sub-trees of tree diagrams (CDiagRelSubtree.cpp) ------------------

    // Appends the lines leaving this symbol and the symbols they end at, down
    // to depth levels; a fork or wing collects the lines hanging on it. A
    // symbol already in the list is not followed again.
    void CollectSubtree(int depth, std::vector<CDiagRel *> &list);
    // Collects what hangs below this symbol (mode 0 with the symbol itself,
    // 1 without, 2 also without stems and tree lines, 3 following plain lines
    // only) and, with move set, moves it all by offset inside the caller's
    // undo transaction (the list is emptied first). 0 when refused.
    int OffsetSubtree(const Size &offset, int mode, std::vector<CDiagRel *> &list, bool move,
                      CProjDoc *doc, const CDiagRel *ignore, const std::vector<CDiagRel *> *extra);
    // Moves or sizes the symbol to rect: on tree diagrams with what hangs
    // below it and its line from the parent, elsewhere with its lines
    // following. One undo step; 0 (with message 63 when blocked) when refused.
    int ResizeWithSubtree(SymbolView *view, const Rect &rect);
    // Removes a stem, fork or wing of a tree and repairs the tree around it.
    static int DeleteTreeLine(CProjDoc *doc, int mode, SymbolView *view, CDiagRel *line);

    // 1 when a symbol on the diagram of the object (or the line of a relation
    // carrying it) is tied to this symbol as a line's third symbol or meets
    // its rectangle; the texts of annotation ties ask it
    // (CDiagRelRectLines.cpp).
    int TouchesRelatedSymbol(const CDictVwObj *diagram, const CDictObj *object) const;

    // The template, its stored key when it is not known here (element-type id
    // and number), and the own shape.
    void setLayTempl(CLayTempl *templ);
    CLayTempl *layTempl() const { return m_layTempl.get(); }
    void setShape(SerialObject *shape);
    SerialObject *shape() const { return ownShape().get(); }
    CSymRect *symRect() const;
    CSymLine *symLine() const;
    int32_t shapeId() const;

    // The index in the diagram's z-order list, -1 when absent.
    int ZIndex() const;
    // Stored ids while unlinked.
    int32_t storedDiagramId() const { return m_pDiagram.id(); }
    int32_t storedElementId() const { return m_pDict.id(); }

    // The pen (attributes 113 and 114) and the shadow flag (47), as stored.
    LogPen logPen() const;
    void setLogPen(const LogPen &pen);
    uint32_t shadow() const;
    void setShadow(uint32_t shadow);

    // The rectangles of the template's text lines, relative to the symbol's
    // top-left, as the last painting measured them; null until painted.
    std::vector<Rect> *textRects() const;
    std::vector<Rect> &makeTextRects();
    void dropTextRects();

    LinkedRef<CDictVwObj> m_pDiagram; // not owned; its id while unlinked
    LinkedRef<CDict> m_pDict;         // not owned; its id while unlinked
    Rect m_rect;

protected:
    // The z-order step of attribute 107: +1 up past the next non-line symbol
    // above that overlaps this one, -1 down likewise. True when it moved.
    bool StepZOrder(int step);
    // One finding of the check: a line, a check message, an error.
    void reportFinding(CProjDoc *doc, const CheckLineSink &addLine, CheckTally &tally,
                       const QString &text) const;
    // Undo of a step: back to the place the last opposite step left.
    bool stepBackZOrder(int step);
    // The index of the symbol a step passes, -1 when it passes none.
    int zOrderStepTarget(int step) const;
    // Called when attribute 96 is about to give another template (the line
    // symbols leave their view's selection).
    virtual void OnTemplateChanging() {}
    // The template, or a default one when the symbol has none.
    const CLayTempl &templOrDefault() const;
    // The diagram's display unit (attribute 37), 0 without a diagram.
    int diagramUnit() const;
    static bool isSymbolAtr(int32_t id);
    // Enters this symbol in the diagram's z-order list once: lines at the head,
    // others at the tail; or at `index` when it lies inside the list.
    void insertInDiagram(int index = -1);
    // The record parts shared by Serialize and SerializeBody.
    void writeTemplKey(Archive &ar) const;
    void readTemplKey(Archive &ar, bool mapOldTypes);
    void resolveTempl(const CProjDoc *doc);
    // The template of the key kept, among the dictionary's own.
    void resolveTemplByKey();
    void resolveShape();
    // Finds the element by the id kept and enters the symbol in its list.
    void linkElement(CProjDoc *doc);
    // Reads a reference to an object of the project's object list from a
    // project record. One met here for the first time is noted, so that the
    // list's reader places it when the list names it again.
    static CObj *readListedObject(Archive &ar, const RuntimeClass *cls);

    // The line breaks of the symbol's texts, kept from one paint to the next.
    DcTextLayoutCache &textLayouts();
    // Values the compact fields cannot hold, kept beside the symbol.
    enum WideField : uint8_t {
        WidePen = 1,
        WideShadow = 2,
        WideBrush = 4, // the rectangles' brush
        OwnShape = 8,  // the symbol has a shape of its own (or an id for one)
    };

private:
    // What painting makes and what seldom exists, made on demand: most
    // symbols of a large project are never painted, moved in z-order or
    // deleted.
    struct ZStep
    {
        int step;
        int fromIndex;
    };
    struct Extras
    {
        std::optional<std::vector<Rect>> textRects;
        DcTextLayoutCache textLayouts;
        // Position in the z-order list at a deletion that undo may reverse.
        int indexAtDelete = -1;
        // The z-order steps made, with the place each left.
        CompactList<ZStep> zSteps;
    };
    Extras &extras();
    // Drops the block once it holds nothing.
    void dropIdleExtras();

    // The own shape once found (a CSymRect, or a CSymLine for lines; not
    // owned), else the id read for it, kept while unknown. Few symbols have
    // one: it is kept beside the symbol.
    LinkedRef<SerialObject> ownShape() const;
    void setOwnShape(LinkedRef<SerialObject> shape);
    void setOwnShapeId(int32_t id);

    LayTemplRef m_layTempl;
    std::unique_ptr<Extras> m_extras;

public:
    int32_t m_nZOrder = 0;

private:
    // The pen as a colour, a width and a style; the rest of the record (and
    // any value too wide here) is kept beside the symbol.
    uint32_t m_penColor = 0;
    int16_t m_penWidth = 0;
    uint8_t m_penStyle = 0;
    uint8_t m_shadow = 0;

protected:
    uint8_t m_wide = 0; // WideField bits
};
