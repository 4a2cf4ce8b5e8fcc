#pragma once

#include "CDiagRel.h"

#include "CLijnstuk.h"

#include "LineLabels.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

class CDiagObj;
class CDiagRelLineType;
class CDiagRelRect;
class CDiagRelType;
class CDictObj;
class CDictRel;
class CDictVwObjType;

// The symbol of a relation on a diagram: a polyline from a source rectangle
// to a target rectangle, optionally tied to a third one, with up to two label
// rectangles. CDiagRelLine.cpp holds its data, records, links and attributes;
// CDiagRelLineDraw.cpp its painting and hit tests; CDiagRelLineRoute.cpp the
// routing, spreading and labels that follow; CDiagRelLineEdit.cpp the edits of
// its points and of the tree lines.
class CDiagRelLine : public CDiagRel
{
    KALV_DECLARE_CLASS(CDiagRelLine)

public:
    enum LineAtr : int32_t {
        AtrSource = 87,
        AtrTarget = 88,
        AtrPoints = 92,
        AtrLabel1 = 94,
        AtrLabel2 = 95,
        AtrThird = 98,
    };
    // Kinds of a polyline. 2 is the stem of a tree from a parent down to its
    // fork, 3 and 12 plain connections, 13 a fork (a bar with a stem up to the
    // parent), 14 to 18 wings.
    enum LineKind : int {
        KindStem = 2,
        KindTree = 3,
        KindNormal = 12,
        KindFork = 13,
        KindShiftedRightWing = 14,
        KindShiftedLeftWing = 15,
        KindRightWing = 16,
        KindLeftWing = 17,
        KindBothWings = 18,
        KindFreePolyline = 22,
    };
    // Flow lines draw the flow relation (type 56): symbol type 93 joins two
    // activities, and the dictionary may give the flow lines from a start, to
    // an end, to or from a decision symbol types of their own. The object a
    // flow line stands for (its relation's intermediate object) is tied by
    // relations of type 39 to the annotations of symbol type 37 on the line.
    enum : int32_t {
        AnnotationSymbolType = 37,
        AnnotationRelType = 39,
        FlowRelType = 56,
        FlowLineSymbolType = 93,
    };
    // Whether a symbol of this type is a flow line (see above).
    static bool IsFlowLineType(const CObjType *symbolType);
    // Whether the symbol is a line of a flow line type.
    static bool IsFlowLine(const CObj *symbol);
    // A change may go through undo (mode 1) or be made directly (mode 2).
    enum : int {
        SetPointsDirect = 2
    };

    CDiagRelLine();
    // A new line of the document, at the bottom of the diagram's z-order.
    CDiagRelLine(CProjDoc *doc, CDiagObj *diagram, CObjType *type = nullptr);
    ~CDiagRelLine() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    SerialObject *FindShapeById(int32_t id) const override;
    void LinkAfterLoad(CProjDoc *doc) override;
    void RelinkOnRestore(CProjDoc *doc) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    void AddToDoc(CProjDoc *doc) override;
    void ResetValues() override;
    QString GetDisplayName(int style) const override;
    CDiagRel *CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram) override;
    // 87, 88, 98 (the rectangles by object id), 92 (the point list), 94 and
    // 95 (the label rectangles; empty for none); others go to the base.
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;
    bool IsLineSymbol() const override { return true; }

    // ---- Geometry and hit tests (CDiagRelLineDraw.cpp) ---------------------

    // The polyline's bounds, grown by the label rectangles.
    Rect GetRect() const override;
    Point GetCenter() const override;
    int GetHandleCount() const override { return m_polyline.count(); }
    Point GetHandle(int handle) const override; // 1-based polyline point
    Qt::CursorShape GetHandleCursor(int handle) const override;
    void Draw(DrawContext &dc, bool shadowPass, Rect *bounds) override;
    int MoveTo(CProjDoc *doc, const Rect &rect, SymbolView *view) override;
    // Every point (repeats skipped) inside the rectangle, edges included.
    int HitsRect(const Rect &rect) const override;
    // The first segment (from the second point on) that meets a-b.
    int GetBorderPoint(const Point &a, const Point &b, Point *out) const override;
    int Intersects(const Rect &rect, bool touching) const override;
    // Within the hit tolerance of a segment: the tolerance of a 96-dpi screen
    // at the diagram's zoom (a view supplies its own with the overload).
    int ContainsPoint(const Point &p) const override;
    int ContainsPoint(const Point &p, int tolerance) const;
    // The tolerance for a view's mapping and zoom: the handle square of
    // handlePixels converted to model units, MulDiv(that, zoom, 200).
    static int HitTolerance(const DcMapping &mapping, int zoomPercent, int handlePixels = 6);
    int OffsetBy(CProjDoc *doc, const Size &offset, int flags, const CDiagRel *ignore,
                 const std::vector<CDiagRel *> *ignoreList) override;
    CLayTemplObj *HitTestPart(const DcMapping &mapping, const Point &devicePoint) const override;
    bool GetTextLineRect(int index, Rect *rect) const override;
    // The value a text line shows of the relation (or of the object standing
    // for it); null when there is nothing to show, empty for an empty value.
    QString GetTextLineValue(const CLayTemplObj *line) const override;

    // Clearances by which a route keeps away from a symbol it goes round, and
    // the margins between a new label and the line's first point.
    static constexpr int RouteClearanceX = 144;
    static constexpr int RouteClearanceY = 144;
    static constexpr int LabelMarginX = 36;
    static constexpr int LabelMarginY = 36;

    // ---- Routing (CDiagRelLineRoute.cpp) -----------------------------------

    // Where a line between p1 and p2 attaches to a symbol (atStart: the symbol
    // is at the line's start): the symbol's border point, then on flow and
    // similar diagrams (generation kinds 3 and 4) the side and the place on it.
    // keep keeps the place (only clamped to the side's stretch) and drops the
    // flow rule. side gets the side (0 when not decided). The ends of `self`,
    // the line being routed, are not among the neighbours it is placed
    // between: a line routed anew lands where a new one would.
    static Point GetConnectPoint(const CDiagRel *symbol, const Point &p1, const Point &p2,
                                 bool atStart, int *side, bool keep,
                                 const CDiagRelLine *self = nullptr);
    // A right-angled route between two points (sides 0: derived), stored as
    // attribute 92 in undo mode. Refused (0) on a read-only document, and with
    // message 96 when a point would leave the diagram; the old points stay.
    int RouteLine(CProjDoc *doc, const CDiagRel *start, const CDiagRel *end,
                  const Point &startPoint, int startSide, const Point &endPoint, int endSide);
    // Moves the label (the first, else the second) with the line from the old
    // points to the new ones; 0 with message 96 when it would leave the diagram.
    int MoveTextWithLine(CProjDoc *doc, const CLijnstuk &oldPoints, const CLijnstuk &newPoints);
    // Spreads the ends at a symbol of the given lines evenly along one side.
    // 1, or 0 at the first end that could not be moved.
    static int SpreadLineEnds(CProjDoc *doc, CDiagRelRect *symbol, int side,
                              const std::vector<CDiagRelLine *> &lines, SymbolView *view);
    // Spreads the line ends of a rectangle on each of its four sides.
    static int SpreadAllSides(CProjDoc *doc, CDiagRelRect *symbol, SymbolView *view);
    // The Distribute Lines command: each rectangle of the list in one undo
    // transaction; a refusal undoes that symbol's transaction and ends (0).
    static int RespreadLineEndsOfSelection(CProjDoc *doc, const std::vector<CDiagRel *> &symbols,
                                           SymbolView *view);
    // Adds the free annotation symbols the line crosses (flow diagrams only).
    void CollectCrossedElements(std::vector<CDiagRel *> &list,
                                const CLijnstuk *points = nullptr) const;
    // An annotation placed on a flow diagram (a rectangle without lines) is
    // tied to the flow line it lies on: ties to lines it met at oldRect and
    // meets no longer go (message 19), and unless a tie leads to a line it
    // meets, the first flow line it meets gets one (message 18). One undo step.
    static int RelateObjectToFlowLine(CProjDoc *doc, CDiagRelRect *rect, const Rect *oldRect);
    // The object the line's relation carries (its intermediate object), or null.
    CDictObj *CarriedObject() const;
    // Whether the element (an object) and the object are tied by an
    // annotation relation, in either direction.
    static bool IsTiedByAnnotation(const CDict *element, const CDictObj *object);
    // Adds, once each, the relations of type 52 in the object's outgoing
    // (direction 1), incoming (2) or carried list whose source is of
    // sourceTypeId and whose intermediate object has attribute 1042 equal to
    // value.
    static void CollectRelsByLinkAtr(const CDictObj *object, int direction, int32_t sourceTypeId,
                                     const Variant &value, std::vector<CDictRel *> &list);
    // Moves the crossed annotation symbols with the line's change of points.
    int MoveCrossedElements(CProjDoc *doc, const CLijnstuk &oldPoints, const CLijnstuk &newPoints);

    // ---- Editing (CDiagRelLineEdit.cpp) ------------------------------------

    // Stores a new point list as attribute 92 (mode 1 undoable, 2 direct) and
    // lets the labels follow it. 0 when refused.
    int SetPoints(CProjDoc *doc, const CLijnstuk &points, int mode = SetUndo);
    // Nothing on a read-only document; a point outside the diagram gives
    // message 96 and 0.
    int AddPoint(int mode, CProjDoc *doc, const Point &point, bool atEnd);
    int RemovePoint(CProjDoc *doc, int index);
    // Removes points of consecutive segments in one direction and of segments
    // shorter than 20 units (lines of four points or more), then puts the ends
    // back on the symbols' connection points.
    int TidyPolyline(CProjDoc *doc);
    // Moves one end to a point, keeping its neighbouring segment horizontal
    // or vertical; a straight two-point line that would turn sloped is laid
    // anew with both ends kept where they are.
    int MoveEnd(CProjDoc *doc, bool atStart, const Point &point);
    // Moves the first (end 0) or the last point to q: by laying the line anew
    // (Reroute), or by editing the list so that the end segment stays
    // horizontal or vertical; an end that would land on its neighbour stays
    // one unit off it in its former direction. On a two-point line the other
    // end stays where it is, unless keepHanging: then it moves too, so that
    // the line stays horizontal or vertical (a child's line sliding along
    // its parent). A point outside the diagram makes message 96 pending and
    // refuses (0).
    int MoveEnd(CProjDoc *doc, SymbolView *view, int end, const Point &q, bool reroute,
                bool keepStart, bool keepEnd, bool keepHanging = false);
    // Lays the whole line anew for the wanted end points: each end goes to
    // the connection point of its symbol (the third symbol stands in for a
    // missing one; keep: the end keeps its place on the side), then the
    // right-angled route is stored in undo mode and the labels and crossed
    // annotations follow. 0 when refused; steps stored before a refusal stay
    // in the caller's transaction.
    int Reroute(CProjDoc *doc, SymbolView *view, const Point &first, const Point &last,
                bool keepStart, bool keepEnd);
    // The line from a parent's fork or wing (the joined line) to a child that
    // moves to `to`: it becomes a drop from the bar to the middle of the
    // child's top (fork), or a branch from the spine to the child's near side
    // at its middle height (wings), and the bar or spine is stretched to reach
    // it and fitted to the lines hanging on it. Refused (0, nothing changed)
    // without a joined line, on a read-only document, and with message 63
    // pending when the new path is blocked; `blocking` gets the symbol in the
    // way. `exclude` holds what the path tests skip (the child, this line).
    int MoveSegment(CProjDoc *doc, SymbolView *view, const Rect &to,
                    const std::vector<CDiagRel *> &exclude, CDiagRel **blocking = nullptr);
    // The lines of a rectangle follow its move from oldRect to its current
    // rectangle: ends move by the offset, or after a resize keep their place
    // on the side in proportion. Lines in `exclude` stay. 0 when refused.
    static int FollowMove(CProjDoc *doc, CDiagRelRect *rect, const Rect &oldRect, bool movedOnly,
                          const std::vector<CDiagRelLine *> &exclude, SymbolView *view);
    // The line at the same source that this (tree) line hangs on, or null.
    CDiagRelLine *FindJoinedLine() const;
    // A fork's span: leftmost and rightmost first points of the lines leaving
    // the same source on its bar (on a spine, where they share their x: the
    // highest and the lowest). False when none.
    bool GetForkSpan(Point *left, Point *right) const;
    // Whether another line of the same source hangs on this fork or wing.
    bool HangsOn(const CDiagRelLine *other) const;
    // Stems, forks and wings: the shared segment ends at the farthest of the
    // sibling lines' ends there.
    int FitToSiblingLines(CProjDoc *doc);
    // A line style on a fork or wing: the line takes another fork or wing
    // kind (a fork's bar halfway down to its children, a wing's spine beside
    // them, a shifted wing's spine a step aside) and the lines hanging on it
    // are laid anew to their children. A child across the spine's place
    // moves aside with its sub-tree to the side the kind names; the others
    // stay where they are. One undo step; 0 when the kinds are not both fork
    // or wing kinds, or when the new lines would cross a symbol they do not
    // join (message 63 or 81 pending).
    int ChangeTreeKind(CProjDoc *doc, SymbolView *view, int newKind);
    // The points of the line after its segment `segment` (points segment and
    // segment + 1) is dragged across itself by `by` (model units): a
    // horizontal segment moves up or down, any other left or right. An end
    // that would slide off its symbol's outline stays, and a short stub from
    // it turns to the moved segment (two points more); points that the move
    // brings into one straight run or onto each other go. Empty when the
    // segment does not exist (CDiagRelLineSegment.cpp).
    static std::vector<Point> PointsWithSegmentMoved(const std::vector<Point> &points, int segment,
                                                     const Size &by, const Rect *sourceRect,
                                                     const Rect *targetRect);
    // Drags a segment of the line as the select tool does: the new points are
    // stored in one undo step with the labels and crossed annotations
    // following. Refused (0, nothing changed) on a read-only document, with
    // message 80 pending when the moved segment would lie inside one of the
    // line's symbols, and with 81 when the points would leave the diagram or
    // cross a rectangle symbol.
    int DragSegment(CProjDoc *doc, int segment, const Size &by);
    // The parts of tree lines that are dragged on their own: a fork's bar
    // and a shifted wing's bend go up and down, a shifted wing's spine left
    // and right, a stem's foot up and down.
    enum TreePart : int {
        PartNone = -1,
        PartBar,
        PartBend,
        PartSpine,
        PartFoot,
    };
    // The part that a tracker handle of a line of this kind drags.
    static int TreePartOfHandle(int kind, int handle);
    // The line's points with a part dragged by `by` (the spine takes only its
    // x, the other parts only its y); empty when the line has no such part.
    std::vector<Point> PointsWithPartMoved(int part, const Size &by) const;
    // Drags a part as the select tool does: the part and the ends of the
    // lines hanging on it move in one undo step. Refused (0, nothing changed)
    // on a read-only document, with message 80 pending when the part would
    // reach the parent, a child or past a line hanging on it, and with 81
    // when it would leave the diagram or cross a rectangle symbol.
    int MoveTreePart(CProjDoc *doc, int part, const Size &by);
    // A line style on a normal line straight down from a parent to its child:
    // a copy of the line without end or relation becomes a fork (a bar
    // halfway down) or a wing of newKind from the parent, and this line hangs
    // on it. Where a one-sided wing of that kind leaves the parent already,
    // the child joins it instead: it moves, with what hangs below it, under
    // the wing's lowest child and branches from the spine, which reaches down
    // to it. The structural line, or null when refused; one undo step.
    CDiagRelLine *BranchFromNormal(CProjDoc *doc, SymbolView *view, int newKind);
    // The "Normal line" style on a fork or wing with one line hanging on it:
    // that line runs from the parent to its child again and the fork or wing
    // goes. The line that stays, or null when refused; one undo step.
    CDiagRelLine *MergeIntoNormal(CProjDoc *doc, SymbolView *view);
    // The lines of the same source that hang on this fork or wing and lead
    // to a child.
    std::vector<CDiagRelLine *> HangingLines() const;
    // Balance Fork: centres the sub-tree under the fork's stem.
    int BalanceFork(CProjDoc *doc, SymbolView *view);
    // Moves a tree symbol and its siblings on one side so the symbol's left
    // goes to targetX; 1, or 0 at the first refusal.
    static int ShiftSiblings(CProjDoc *doc, CDiagRelRect *symbol, SymbolView *view, int targetX,
                             bool right);

    // The kind the tracker and the line styles take the line for: its own,
    // or for a line laid without one (kind 0, as the line tool and the
    // project files lay them) the kind its type draws: a free polyline where
    // the type allows one, else a normal line.
    int editKind() const;
    // The kind a line-style command gives (0 for none).
    static int LineKindFromCommand(int command);
    static bool IsForkOrWingKind(int kind) { return kind >= KindFork && kind <= KindBothWings; }
    // Kinds that carry the lines hanging on them: stems, forks and wings.
    static bool IsCarryingKind(int kind) { return kind == KindStem || IsForkOrWingKind(kind); }
    // Kinds searched like plain connections.
    static bool IsPlainKind(int kind) { return kind == KindNormal || kind == KindTree; }

    // Checks a new relation line from a to b on a diagram (the relation tool):
    // 0 when fine, with the symbols found under the points, else the number
    // of the message shown (96, 48, 49, 44).
    // The symbol check at level 3 adds: the structural lines of trees (stems,
    // forks, wings) show no element, every other line shows one.
    CheckTally CheckConsistency(CProjDoc *doc, int level,
                                const CheckLineSink &addLine) const override;
    // The flow line among candidates (flow lines on another diagram of the
    // same root) that stands for this one at its start (entering) or end: the
    // candidates that carry the same products; the only one, else the one
    // whose flow object has the same value of attribute 1126. Null when none
    // qualifies or this is no flow line (CDiagObjCheck.cpp).
    const CDiagRelLine *HasCounterpart(bool entering,
                                       const std::vector<const CDiagRelLine *> &candidates) const;
    // The products a flow line carries: the targets of the relations of type
    // 39 that leave its flow object.
    std::vector<const CObj *> CarriedProducts() const;

    static int ValidateNewRelationLine(const CDiagObj *diagram, const Point &a, const Point &b,
                                       CDiagRelRect **from, CDiagRelRect **to);
    // The same, and then: an end on a line symbol instead of a rectangle
    // refuses with message 50 (start) or 51 (end); an end on no rectangle, a
    // rectangle that shows nothing, or ends that no line symbol type of the
    // diagram type joins, with message 47. The line type is the wanted one
    // when it joins the ends' symbol types, else the first of the diagram
    // type's line types that does.
    static int ValidateNewRelationLine(const CDiagObj *diagram, const Point &a, const Point &b,
                                       const CDiagRelType *wanted, CDiagRelRect **from,
                                       CDiagRelRect **to, CDiagRelLineType **lineType);
    // The line symbol type for a line from one rectangle to another: the
    // wanted one when it joins their symbol types, else of the diagram
    // type's line types that do, the first whose relation already joins the
    // two objects, else the first. Null when none joins them.
    static CDiagRelLineType *ChooseLineType(const CDiagObj *diagram, const CDiagRelRect *from,
                                            const CDiagRelRect *to, const CDiagRelType *wanted);

    // The line leaves a view: its area is repainted, it leaves the view's
    // selection, and the label areas measured for painting are dropped.
    void RemoveFromView(SymbolView *view);

    // Ends: 1 source, 2 target, 3 third symbol. Moves the line between the
    // rectangles' lists.
    void setEnd(int role, CDiagRelRect *rect);
    CDiagRelRect *source() const { return m_source; }
    CDiagRelRect *target() const { return m_target; }
    // On a tree a line hangs its target below its source, except a line from
    // a symbol that is no node of the tree to a node (a position to its
    // unit, as the relation runs): that line hangs its source below.
    bool HangsSourceBelow() const;
    // The end that hangs below the other on a tree.
    CDiagRelRect *TreeChild() const { return HangsSourceBelow() ? m_source : m_target; }
    // The end that the other hangs below (a fork's or wing's own parent).
    CDiagRelRect *TreeParent() const { return HangsSourceBelow() ? m_target : m_source; }
    // The line's points from its tree parent's end to its child's; points
    // given in that order, in the line's own order (both ways the same for
    // a line that runs down from its parent).
    std::vector<Point> TreePoints() const { return InTreeOrder(m_polyline.points()); }
    std::vector<Point> InTreeOrder(std::vector<Point> points) const
    {
        if (HangsSourceBelow())
            std::reverse(points.begin(), points.end());
        return points;
    }
    // Whether a symbol type is a node of a diagram's tree: its element is of
    // the type the diagram is rooted at.
    static bool IsTreeNodeType(const CDictVwObj *diagram, const CObjType *symbolType);
    CDiagRelRect *third() const { return m_third; }

    CLijnstuk &polyline() { return m_polyline; }
    const CLijnstuk &polyline() const { return m_polyline; }
    int kind() const { return m_polyline.kind(); }

    // The label rectangles of the template's first two text lines (94 and
    // 95): which 0 or 1, none when absent.
    std::optional<Rect> label(int which) const { return m_labels.value(which); }
    void setLabel(int which, const std::optional<Rect> &rect) { m_labels.set(which, rect); }

    // The diagram's type when it is a view type, else null; its generation
    // kind (0 without).
    const CDictVwObjType *diagramType() const;
    int generationKind() const;
    static int generationKindOf(const CDiagRel *symbol);

protected:
    void OnTemplateChanging() override;

private:
    void attachToEnds();
    void detachFromEnds();
    void serializeLabels(Archive &ar);
    bool insideDiagram(std::span<const Point> points) const;
    // Points laid anew (by a drag or a line style) are blocked when they
    // would leave the diagram or cross a rectangle symbol; lines and the
    // symbols in `skip` never block. Message 81 is then pending (CDiagRelLineSegment.cpp).
    bool dragBlocked(std::span<const Point> points, std::vector<CDiagRel *> skip) const;
    // The child of this line joins a one-sided wing of its parent: it moves,
    // with what hangs below it, under the wing's lowest child on the wing's
    // side, and this line branches from the spine to its near side. 0 when
    // refused (its reason pending).
    int joinWing(CProjDoc *doc, SymbolView *view, CDiagRelLine *wing);
    // The attribute type of an id (the line's type, else the dictionary's).
    const CAtrType *lineAtr(int32_t id) const;
    void placeNewLabel(Rect &label, const Rect &measured) const;
    void drawLabels(DrawContext &dc, Rect *bounds);
    QString labelText(const CLayTemplObj &line) const;

    // Not owned; their ids while unlinked (compact records).
    LinkedRef<CDiagRelRect> m_source; // 87
    LinkedRef<CDiagRelRect> m_target; // 88
    LinkedRef<CDiagRelRect> m_third;  // 98
    // Owned.
    LineLabels m_labels;  // 94, 95
    CLijnstuk m_polyline; // 92
};
