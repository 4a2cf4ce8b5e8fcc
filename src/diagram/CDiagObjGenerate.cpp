// A new diagram's first content, placed from the model by driving the view's
// tools as a user would: trees of organisation units or activities, flow
// diagrams of an activity's children and input/output diagrams.

#include "CDiagObj.h"

#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDiagRelType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictVwObjType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "CLijnstuk.h"
#include "ObjLookups.h"

#include <ViewHint.h>

#include "UnitConv.h"
#include "VarConv.h"

#include <algorithm>
#include <optional>

namespace {
// Numbers the code compares with typeId() or passes to the type and attribute lookups, so they
// must agree with the model's own definitions. StaffUnit is no id but a value of the attribute
// AtrUnitKind; that it equals ActivityType means nothing.
enum : int32_t {
    ActivityType = 2,
    DecisionType = 20,
    ConnectionType = 30,
    StartType = 31,
    EndType = 99,
    FlowObjectType = 34,
    UnitHierarchy = 5,
    ActivityHierarchy = 7,
    FlowRelation = 56,
    FlowProduct = 39,
    ActivitySymbol = 24,
    DecisionSymbol = 25,
    ConnectionSymbol = 72,
    StartSymbol = 71,
    EndSymbol = 100,
    ProductSymbol = 37,
    TextBlockSymbol = 88,
    FlowLineSymbol = 93,
    AtrUnitKind = 1081,
    AtrUnitOrder = 1101,
    AtrActivityOrder = 1102,
    AtrProductText = 1069,
    AtrText = 1045,
    AtrWidth = 45,
    AtrHeight = 46,
    AtrSpacingX = 48,
    AtrSpacingY = 49,
    StaffUnit = 2,
};
// Tool commands handed to the view's AddElement together with the symbol type. Symbol and command
// have to be chosen as a pair.
enum : int {
    CmdUnitLine = 33025,
    CmdUnitStaff = 33026,
    CmdActivity = 33029,
    CmdDecision = 33030,
    CmdStart = 33031,
    CmdEnd = 33032,
    CmdRelation = 33033,
    CmdProduct = 33036,
    CmdConnection = 33037,
    CmdTextBlock = 33093,
};

// Gives 0 for a null object, an unknown attribute and a missing value alike, so a caller cannot
// tell these from a stored 0.
int32_t longValue(const CObj *obj, int32_t atrId)
{
    const CAtrType *atr = obj ? FindAtrTypeById(atrId, obj->type()) : nullptr;
    Variant value;
    int32_t result = 0;
    if (atr && obj->GetAtrValue(atr, value))
        VarToLong(value, result);
    return result;
}

// An element may have symbols on several diagrams; only one held by this diagram counts.
bool shownOn(const CDict *element, const CDiagObj *diagram)
{
    return element
           && std::any_of(element->m_symbols.begin(), element->m_symbols.end(),
                          [diagram](const CObj *s) { return s->GetHoldingView() == diagram; });
}

// Stops at the first symbol this diagram holds. If that one is no CDiagRel the result is null,
// although shownOn says true for the same element.
CDiagRel *symbolOn(const CDict *element, const CDiagObj *diagram)
{
    if (!element)
        return nullptr;
    for (CObj *s : element->m_symbols) {
        if (s->GetHoldingView() == diagram)
            return dynamic_cast<CDiagRel *>(s);
    }
    return nullptr;
}

// One placement through the view's tools, after an undo marker: a
// rectangle at a model point, or a line between two model points (moved by
// pixels). Null, rolled back to the marker, when the tool made nothing.
class Placer
{
public:
    // Both pointers are borrowed and must outlive the placer.
    Placer(CDiagVw *view, CProjDoc *doc) : m_view(view), m_doc(doc) {}

    // The point is given in model units and converted here, because the tools work in the view's
    // device points. The element may be null, as it is for text blocks.
    CDiagRel *rect(int32_t symbolTypeId, CDict *element, const Point &model, int command)
    {
        return place(symbolTypeId, element, m_view->LPtoDP(model), std::nullopt, command);
    }
    // The shifts are added after the conversion, so they stay the same number of pixels at any
    // zoom. Callers use -2 at a right edge and 2 at a left edge, which moves the end inwards from
    // the symbol's side.
    CDiagRel *line(CDict *relation, const Point &from, int fromDx, const Point &to, int toDx)
    {
        Point a = m_view->LPtoDP(from);
        Point b = m_view->LPtoDP(to);
        a.x += fromDx;
        b.x += toDx;
        return place(FlowLineSymbol, relation, a, b, CmdRelation);
    }

private:
    CDiagRel *place(int32_t symbolTypeId, CDict *element, const Point &first,
                    const std::optional<Point> &second, int command)
    {
        auto *type = dynamic_cast<CDiagRelType *>(FindObjTypeById(symbolTypeId));
        // Set before the tool runs, so that the rollback below takes back this one placement and
        // leaves earlier ones in place.
        m_doc->AddUndoMarker();
        // An unknown symbol type takes the same path as a tool that made nothing.
        CDiagRel *made = type ? m_view->AddElement(type, element, first, second, command) : nullptr;
        if (!made)
            m_doc->UndoTrx(m_doc->GetUndoTrxId(), true);
        return made;
    }

    CDiagVw *m_view;
    CProjDoc *m_doc;
};
} // namespace

// Places the children of the parent's element and then calls itself for each child placed, one
// level less each time: levels 2 gives children and grandchildren. Returns 0 when a placement
// fails or the document is busy, and 1 when done, also if there was nothing to place. After a 0
// the symbols placed so far are still there.
int CDiagObj::GenerateTree(CDiagVw *view, CDiagRel *parentSymbol, int levels)
{
    CProjDoc *doc = view ? view->projDoc() : nullptr;
    if (!doc || doc->IsBusy() || !parentSymbol)
        return 0;
    if (levels < 1)
        return 1;
    auto *parent = dynamic_cast<CDictObj *>(parentSymbol->GetShownElement());
    const auto *type = dynamic_cast<const CDictVwObjType *>(m_type.get());
    const int kind = type ? type->m_genKind : 0;
    // A symbol without a model object, or a diagram type that generates no tree, is a normal end
    // and not a failure.
    if (!parent || (kind != 1 && kind != 2))
        return 1;
    // Kind 1 follows the hierarchy of units, kind 2 that of activities. The sort attribute and the
    // tool command below depend on the same choice.
    const int32_t relType = kind == 1 ? UnitHierarchy : ActivityHierarchy;
    std::vector<CObj *> children;
    for (CDictRel *rel : parent->m_outgoing) {
        // Two relations to the same child add it once.
        if (rel && rel->typeId() == relType && rel->m_target
            && std::find(children.begin(), children.end(), rel->m_target) == children.end())
            children.push_back(rel->m_target);
    }
    // Children are placed in the order of the attribute that belongs to the kind, not in the order
    // of their relations.
    std::vector<CObj *> sorted;
    SortObjList(children, sorted, true,
                FindAtrTypeById(kind == 1 ? AtrUnitOrder : AtrActivityOrder, nullptr));
    Placer placer(view, doc);
    for (CObj *obj : sorted) {
        // The cast holds because the list was filled from m_target pointers, which are CDictObj.
        // The test below it also ends a loop in the hierarchy: an object already on the diagram is
        // neither placed again nor descended into.
        auto *child = static_cast<CDictObj *>(obj);
        // A child shown already keeps its one place (a level included twice).
        if (shownOn(child, this))
            continue;
        CDiagRelType *symbolType = FindDiagRelType(type->m_diagSymbolTypes, m_type, child->type());
        // A child whose type has no symbol in this diagram type is passed over together with
        // everything below it.
        if (!symbolType)
            continue;
        const int command = kind == 2                                    ? CmdActivity
                            : longValue(child, AtrUnitKind) == StaffUnit ? CmdUnitStaff
                                                                         : CmdUnitLine;
        // Each child is dropped on the centre of its parent's symbol; no position is worked out
        // here.
        CDiagRel *made = placer.rect(symbolType->m_id, child, parentSymbol->GetCenter(), command);
        if (!made)
            return 0;
        // A failure further down ends the whole generation, so no further brothers are placed
        // either.
        if (!GenerateTree(view, made, levels - 1))
            return 0;
    }
    return 1;
}

namespace {
// The flows of an activity: relations whose third object is a flow object,
// leaving it (outputs) or arriving (inputs), each once; with a reference
// diagram only those shown on it.
void collectFlows(const CDictObj *activity, const CDictVwObj *reference,
                  std::vector<CDictRel *> &inputs, std::vector<CDictRel *> &outputs)
{
    // Relations without a third object, or with one of another type, are no flows. The search in
    // the target list keeps a relation that is listed twice from being taken twice.
    const auto take = [reference](std::span<CDictRel *const> from, std::vector<CDictRel *> &to) {
        for (CDictRel *rel : from) {
            if (!rel || !rel->m_intermediate || rel->m_intermediate->typeId() != FlowObjectType)
                continue;
            if (reference
                && !std::any_of(
                    rel->m_symbols.begin(), rel->m_symbols.end(),
                    [reference](const CObj *s) { return s->GetHoldingView() == reference; }))
                continue;
            if (std::find(to.begin(), to.end(), rel) == to.end())
                to.push_back(rel);
        }
    };
    // A flow from the activity to itself would land in both lists, as each call looks only into
    // its own.
    take(activity->m_outgoing, outputs);
    take(activity->m_incoming, inputs);
}

// The products a flow carries: the type-39 relations leaving its flow object.
std::vector<CDictRel *> productRelations(const CDictRel *flow)
{
    // Not filtered for duplicates: a product carried by two relations appears twice and gets two
    // symbols. A null flow gives an empty list.
    std::vector<CDictRel *> out;
    if (flow && flow->m_intermediate) {
        for (CDictRel *rel : flow->m_intermediate->m_outgoing) {
            if (rel && rel->typeId() == FlowProduct && rel->m_target)
                out.push_back(rel);
        }
    }
    return out;
}

// Spreads the ends of lines at one edge of the activity: with more than one
// line each end segment moves to its share of the edge, and with more than
// three the middle segments are staggered.
void spreadEnds(CProjDoc *doc, const Rect &activity, const std::vector<CDiagRelLine *> &lines,
                bool inputs, int gap, int firstEdge)
{
    const int n = int(lines.size());
    // A single line keeps the end the tool gave it.
    if (n < 2)
        return;
    // Half the gap is shared out over half the lines. A gap of 400 with 4 lines gives a step of
    // 200 / 2 = 100.
    const int step = n > 3 ? (gap / 2) / (n / 2) : 0;
    // The level from which the staggering starts, a quarter of the gap away from the activity. For
    // inputs that is three quarters below the products' edge, for outputs a quarter below the
    // activity's bottom.
    const int base = inputs ? firstEdge - (gap * 3) / 4 : activity.bottom - gap / 4;
    for (int i = 1; i <= n; ++i) {
        CDiagRelLine *line = lines[size_t(i - 1)];
        CLijnstuk copy = line->polyline();
        auto &points = copy.points();
        // Only a line of four points has the shape assumed here: two end segments and one between.
        // Others stay as they are, but their place in the row is still counted.
        if (points.size() != 4)
            continue;
        // The edge is cut into n + 1 parts so that no line sits on a corner. From left 0 to right
        // 1000, three lines come at 250, 500 and 750.
        const int x = activity.left + ((activity.right - activity.left) / (n + 1)) * i;
        // Inputs touch the activity with their last segment and outputs with their first. Both
        // points of the segment move together to keep it vertical; a segment that is not vertical
        // is left alone.
        if (inputs && points[2].x == points[3].x)
            points[2].x = points[3].x = x;
        else if (!inputs && points[0].x == points[1].x)
            points[0].x = points[1].x = x;
        if (n > 3) {
            // Counts up to the middle and down again: 1, 2, 2, 1 for four lines. With a gap of 400
            // the input levels are then 200, 100, 100 and 200 below the products' edge.
            const int k = i <= n / 2 ? i : n - i + 1;
            const int y = inputs ? base + step * k : base - step * k;
            // Both inner points get the same level, which keeps the middle segment horizontal.
            points[1].y = points[2].y = y;
        }
        line->SetPoints(doc, copy);
    }
}

// The objects in the order a user reads a flow: from its starts along the
// flows, each object after the one it comes from, the ends last; objects no
// flow reaches keep their place in between.
std::vector<CDictObj *> inFlowOrder(const std::vector<CDictObj *> &objects,
                                    const std::vector<CDictRel *> &flows)
{
    const auto listed = [](const std::vector<CDictObj *> &list, const CDictObj *obj) {
        return std::find(list.begin(), list.end(), obj) != list.end();
    };
    std::vector<CDictObj *> ends;
    std::vector<CDictObj *> ordered;
    // Starts open the list at once, ends are held back, and the other objects wait for the walk
    // below.
    for (CDictObj *obj : objects) {
        if (obj->typeId() == EndType)
            ends.push_back(obj);
        else if (obj->typeId() == StartType)
            ordered.push_back(obj);
    }
    // The list grows while it is walked, so the loop goes by index and reads the size again each
    // time. That makes it breadth-first: with flows S to A, A to B and A to an end E, the result
    // is S, A, B, E.
    for (size_t k = 0; k < ordered.size(); ++k) {
        for (const CDictRel *flow : flows) {
            CDictObj *next = flow->m_source == ordered[k] ? flow->m_target : nullptr;
            // Flows may lead to objects outside the set or back to earlier ones. The first are
            // ignored, and the second are not added again, so a cycle cannot keep the loop
            // running.
            if (next && listed(objects, next) && !listed(ordered, next) && !listed(ends, next))
                ordered.push_back(next);
        }
    }
    // Objects that were not reached follow in their old order. Without any start this loop does
    // all the work, and only the ends change place.
    for (CDictObj *obj : objects) {
        if (!listed(ordered, obj) && !listed(ends, obj))
            ordered.push_back(obj);
    }
    ordered.insert(ordered.end(), ends.begin(), ends.end());
    return ordered;
}

} // namespace

// Mode 3 draws one activity with its products in and out. Modes 1 and 2 draw the flow between its
// child activities, and mode 2 limits the parent's own flows to those shown on the reference
// diagram. Any other mode returns 1 without placing anything. A 0 means a step failed; it does not
// mean the diagram is empty, since earlier placements remain.
int CDiagObj::GenerateFlow(CDiagVw *view, int mode, CDictObj *activity, const CDictVwObj *reference)
{
    CProjDoc *doc = view ? view->projDoc() : nullptr;
    if (!doc || doc->IsBusy() || !activity)
        return 0;
    CObjType *productType = FindObjTypeById(ProductSymbol);
    CObjType *activitySymbol = FindObjTypeById(ActivitySymbol);
    // The layout is worked out from the default sizes and spacings of the symbol types, before any
    // symbol exists to be measured.
    const int w24 = CDictVwObj::TypeDefaultLong(activitySymbol, AtrWidth);
    const int h24 = CDictVwObj::TypeDefaultLong(activitySymbol, AtrHeight);
    const int w37 = CDictVwObj::TypeDefaultLong(productType, AtrWidth);
    const int s48 = CDictVwObj::TypeDefaultLong(productType, AtrSpacingX);
    const int s49 = CDictVwObj::TypeDefaultLong(productType, AtrSpacingY);
    std::vector<CDictRel *> inputs;
    std::vector<CDictRel *> outputs;
    collectFlows(activity, mode == 2 ? reference : nullptr, inputs, outputs);
    Placer placer(view, doc);
    // Sets the text on the element behind the block, without an undo step of its own. A block that
    // shows no element, or whose element lacks the attribute, is passed over.
    const auto setText = [doc](CDiagRel *block, const QString &text) {
        CDict *element = block ? block->GetShownElement() : nullptr;
        if (const CAtrType *atr = element ? ObjAtr(element, AtrText) : nullptr)
            element->SetAtrValue(CObj::SetNoUndo, doc, atr, Variant::fromString(text));
    };

    // Products in go in a row at the top, the activity in the middle and products out in a row
    // below. Model y falls downwards, hence the negative positions.
    if (mode == 3) {
        CDiagRel *inBlock = placer.rect(TextBlockSymbol, nullptr, Point(360, -360), CmdTextBlock);
        if (!inBlock)
            return 0;
        setText(inBlock, QStringLiteral("Products in:"));
        CDiagRel *act = placer.rect(ActivitySymbol, activity, Point(2880, -1800), CmdActivity);
        if (!act)
            return 0;
        std::vector<CDiagRel *> inProducts;
        std::vector<CDiagRelLine *> inLines;
        // Counts products over all flows, not per flow, so that they form one row. With w37 1000
        // and s48 100 the pitch is 1200, and the x positions are 1080, 2280, 3480.
        int i = 0;
        for (CDictRel *flow : inputs) {
            for (CDictRel *carried : productRelations(flow)) {
                CDiagRel *product =
                    placer.rect(ProductSymbol, carried->m_target,
                                Point((w37 + 2 * s48) * i + 1080, -360), CmdProduct);
                if (!product)
                    return 0;
                ++i;
                inProducts.push_back(product);
                const Rect p = product->GetRect();
                const Rect a = act->GetRect();
                // Each product gets its own line, even when one flow carries several. At first all
                // of them run to the same corner of the activity; spreadEnds pulls them apart
                // later.
                auto *line = dynamic_cast<CDiagRelLine *>(
                    placer.line(flow, Point(p.right, p.bottom), -2, Point(a.left, a.top), 2));
                if (!line)
                    return 0;
                inLines.push_back(line);
            }
        }
        CDiagRel *outBlock = placer.rect(TextBlockSymbol, nullptr, Point(360, -3240), CmdTextBlock);
        if (!outBlock)
            return 0;
        setText(outBlock, QStringLiteral("Products out:"));
        std::vector<CDiagRel *> outProducts;
        std::vector<CDiagRelLine *> outLines;
        // The lower row starts again at the left.
        i = 0;
        for (CDictRel *flow : outputs) {
            for (CDictRel *carried : productRelations(flow)) {
                CDiagRel *product =
                    placer.rect(ProductSymbol, carried->m_target,
                                Point((w37 + 2 * s48) * i + 1080, -3240), CmdProduct);
                if (!product)
                    return 0;
                ++i;
                outProducts.push_back(product);
                const Rect p = product->GetRect();
                const Rect a = act->GetRect();
                // The mirror of the input side: from the activity's lower right corner to the
                // product's upper left.
                auto *line = dynamic_cast<CDiagRelLine *>(
                    placer.line(flow, Point(a.right, a.bottom), -2, Point(p.left, p.top), 2));
                if (!line)
                    return 0;
                outLines.push_back(line);
            }
        }
        if (!inProducts.empty()) {
            // The activity stands under the middle of its inputs.
            const Rect first = inProducts.front()->GetRect();
            const Rect last = inProducts.back()->GetRect();
            // Half the distance between the first and last product is added to the first one's
            // left. With equal widths and lefts of 1080 and 3480, the activity's left becomes 1080
            // + 1200 = 2280. A single product gives its own left.
            const int left = first.left + (last.right - first.right) / 2;
            // The move does not go through the placer, so it sets and rolls back its own marker.
            doc->AddUndoMarker();
            Rect moved = act->GetRect();
            moved.offset(left - moved.left, 0);
            if (!act->MoveTo(doc, moved, view)) {
                doc->UndoTrx(doc->GetUndoTrxId(), true);
                return 0;
            }
        }
        // Read again after the move, because the line ends are shared out over the activity's
        // final position.
        const Rect a = act->GetRect();
        // The gap is positive because the products' lower edge has a larger y than the activity's
        // top. For the outputs below, the activity's bottom takes that role.
        if (!inProducts.empty())
            spreadEnds(doc, a, inLines, true, inProducts.front()->GetRect().bottom - a.top,
                       inProducts.front()->GetRect().bottom);
        if (!outProducts.empty())
            spreadEnds(doc, a, outLines, false, a.bottom - outProducts.front()->GetRect().top,
                       a.bottom);
        view->Select(act, CDiagVw::SelClearFirst);
        view->OnUpdate(nullptr, 0, nullptr);
        return 1;
    }
    if (mode != 1 && mode != 2)
        return 1;

    // The objects: the child activities, then what their flows reach that is
    // no activity, until a pass adds nothing.
    std::vector<CDictObj *> objects;
    // The flow relations that are to become lines, each once. A relation is recorded by whichever
    // end is visited first, and the test against this list keeps the other end from adding it
    // again.
    std::vector<CDictRel *> recorded;
    const auto addObject = [&objects](CDictObj *obj) {
        if (obj && std::find(objects.begin(), objects.end(), obj) == objects.end())
            objects.push_back(obj);
    };
    for (CDictRel *rel : activity->m_outgoing) {
        if (rel && rel->typeId() == ActivityHierarchy)
            addObject(rel->m_target);
    }
    const auto isActivity = [](const CDictObj *obj) {
        return obj && obj->typeId() == ActivityType;
    };
    // Records the flows at one object and adds the objects at their other ends if they are no
    // activities. Returns whether anything was added, which is what drives the repeated passes
    // below.
    const auto follow = [&](CDictObj *obj, bool fromActivity) {
        bool added = false;
        const auto visit = [&](CDictRel *rel, CDictObj *other) {
            if (!rel || rel->typeId() != FlowRelation
                || std::find(recorded.begin(), recorded.end(), rel) != recorded.end())
                return;
            // Coming from an object that is no activity, a flow to an activity outside the set is
            // not recorded. Coming from an activity it is recorded, but the outside activity still
            // gets no symbol, and the final loop then skips the line.
            if (!fromActivity && isActivity(other)
                && std::find(objects.begin(), objects.end(), other) == objects.end())
                return;
            recorded.push_back(rel);
            // A flow with nothing at its other end is recorded all the same, and is drawn later
            // with a loose end or from a product.
            if (other && !isActivity(other)
                && std::find(objects.begin(), objects.end(), other) == objects.end()) {
                objects.push_back(other);
                added = true;
            }
        };
        for (CDictRel *rel : obj->m_outgoing)
            visit(rel, rel ? rel->m_target : nullptr);
        for (CDictRel *rel : obj->m_incoming)
            visit(rel, rel ? rel->m_source : nullptr);
        return added;
    };
    // By index, because follow appends to the list being walked. What it appends is no activity
    // and is left for the passes below.
    for (size_t k = 0; k < objects.size(); ++k) {
        if (isActivity(objects[k]))
            follow(objects[k], true);
    }
    // One connection may lead to the next, so passes repeat until one adds nothing. That point
    // comes because each object is added once and each flow recorded once.
    for (bool added = true; added;) {
        added = false;
        for (size_t k = 0; k < objects.size(); ++k) {
            // The call stands before the "or": the other way round, follow would be skipped for
            // the rest of a pass once something had been added.
            if (!isActivity(objects[k]))
                added = follow(objects[k], false) || added;
        }
    }

    // The symbols are placed in list order, so this sets their places in the grid. It needs the
    // complete list of recorded flows.
    objects = inFlowOrder(objects, recorded);

    // The layout's fixed places need room: the diagram grows to hold them.
    {
        int placeable = 0;
        for (const CDictObj *obj : objects) {
            const int32_t t = obj->typeId();
            // These are the types the placing loop below has a tool for; a type added there must
            // be counted here as well.
            placeable += t == ActivityType || t == ConnectionType || t == DecisionType
                                 || t == StartType || t == EndType
                             ? 1
                             : 0;
        }
        // The placeholder takes a cell too. Two objects fill one row of three with it, 2 / 3 + 1 =
        // 1, and three objects need a second row.
        const int rows = placeable / 3 + 1;
        // Wide enough for the column of loose ends at 5 * w24 + 1080 and one more width. The
        // height adds room under the rows for the products: with h24 720 and 2 rows, bottom is
        // -3960 - 2880 - 720 = -7560.
        const int right = 5 * w24 + 1080 + w24;
        const int bottom = (-540 - rows * h24) * 2 - 4 * h24 - 720;
        GrowToHold(doc, Rect(0, 0, right, bottom));
    }

    // The placeholder activity is made here, named, rather than asked for:
    // generation asks the user nothing.
    auto *placeholder = new CDictObj(doc, FindObjTypeById(ActivityType), QStringLiteral("Dummy"));
    // Takes the first cell of the grid, the place the formula below gives for column 1, row 0.
    CDiagRel *dummy = placer.rect(ActivitySymbol, placeholder, Point(1080, -1080), CmdActivity);
    if (!dummy)
        return 0;
    // Column 1 of row 0 belongs to the placeholder, so the first object goes to column 2. Four
    // objects get columns 2 and 3 of the first row, then 1 and 2 of the next.
    int c = 1;
    int r = 0;
    // Follows the symbol placed last, so the row of outgoing products can be put below it. Without
    // any objects it stays at the placeholder.
    int lastBottom = dummy->GetRect().bottom;
    for (CDictObj *obj : objects) {
        int32_t symbol = 0;
        int command = 0;
        // An object without a tool leaves the loop here, before the column advances, so it leaves
        // no empty cell in the grid.
        switch (obj->typeId()) {
        case ActivityType:
            symbol = ActivitySymbol;
            command = CmdActivity;
            break;
        case ConnectionType:
            symbol = ConnectionSymbol;
            command = CmdConnection;
            break;
        case DecisionType:
            symbol = DecisionSymbol;
            command = CmdDecision;
            break;
        case StartType:
            symbol = StartSymbol;
            command = CmdStart;
            break;
        case EndType:
            symbol = EndSymbol;
            command = CmdEnd;
            break;
        default:
            continue; // no tool places it
        }
        if (c == 3) {
            c = 1;
            ++r;
        } else {
            ++c;
        }
        // Cells are two symbol sizes apart in both directions. With w24 1440 the columns lie at
        // 1080, 3960 and 6840.
        CDiagRel *made = placer.rect(
            symbol, obj, Point((c - 1) * 2 * w24 + 1080, (-540 - r * h24) * 2), command);
        if (!made)
            return 0;
        lastBottom = made->GetRect().bottom;
    }

    // Flows already joined to a product, which the final loop must not draw a second time.
    std::vector<CDictRel *> drawn;
    bool placeholderJoined = false;
    const auto centreOf = [this](const CDict *element) -> std::optional<Point> {
        if (CDiagRel *s = symbolOn(element, this))
            return s->GetCenter();
        return std::nullopt;
    };
    // Places the products of the parent's own flows, in above the grid and out below it, and joins
    // each to the child flow that takes it in or delivers it. It needs the grid's symbols in
    // place, since it looks for their centres.
    const auto products = [&](const std::vector<CDictRel *> &flows, bool in) {
        int i = 0;
        for (CDictRel *flow : flows) {
            for (CDictRel *carried : productRelations(flow)) {
                const Point at((w37 + 2 * s48) * i + 720, in ? -360 : lastBottom - 720);
                CDiagRel *product = placer.rect(ProductSymbol, carried->m_target, at, CmdProduct);
                if (!product)
                    return false;
                ++i;
                // The text on the relation tells apart several uses of the same product; a child
                // flow matches only if its own text is equal.
                const QString text = VarToString([&] {
                    Variant v;
                    if (const CAtrType *atr = ObjAtr(carried, AtrProductText))
                        carried->GetAtrValue(atr, v);
                    return v;
                }());
                bool lineDrawn = false;
                const CDictObj *product2 = carried->m_target;
                // Goes backwards from the product to every flow object that carries it, and from
                // there to the relation that flow object belongs to. Only flows recorded for this
                // diagram count.
                for (CDictRel *arriving : product2->m_incoming) {
                    if (!arriving || arriving->typeId() != FlowProduct || !arriving->m_source)
                        continue;
                    CDictRel *carrier = arriving->m_source->m_carried.empty()
                                            ? nullptr
                                            : arriving->m_source->m_carried.front();
                    if (!carrier
                        || std::find(recorded.begin(), recorded.end(), carrier) == recorded.end())
                        continue;
                    Variant v;
                    if (const CAtrType *atr = ObjAtr(arriving, AtrProductText))
                        arriving->GetAtrValue(atr, v);
                    // The flow must also be open on the outer side: no source for a product coming
                    // in, no target for one going out. A flow between two children is internal and
                    // is drawn by the final loop.
                    if (VarToString(v) != text || (in ? carrier->m_source : carrier->m_target))
                        continue;
                    const std::optional<Point> other =
                        centreOf(in ? carrier->m_target : carrier->m_source);
                    // The inner end has no symbol on this diagram, so there is nothing to draw the
                    // line to.
                    if (!other)
                        continue;
                    const Rect p = product->GetRect();
                    CDiagRel *line =
                        in ? placer.line(carrier, Point(p.right, p.bottom), -2, *other, 0)
                           : placer.line(carrier, *other, 0, Point(p.left, p.top), 2);
                    if (!line)
                        return false;
                    drawn.push_back(carrier);
                    lineDrawn = true;
                }
                // No child flow matched but the relation has a text, so the product is tied to the
                // placeholder by a line without a relation. A product without text stays
                // unconnected.
                if (!lineDrawn && !text.isEmpty()) {
                    const Rect p = product->GetRect();
                    const Point d = dummy->GetCenter();
                    if (!(in ? placer.line(nullptr, Point(p.right, p.bottom), -2, d, 0)
                             : placer.line(nullptr, d, 0, Point(p.left, p.top), 2)))
                        return false;
                    // From here on the placeholder has a use and must stay on the diagram.
                    placeholderJoined = true;
                }
            }
        }
        return true;
    };
    // Must come before the final loop, as it fills drawn and settles whether the placeholder
    // stays.
    if (!products(inputs, true) || !products(outputs, false))
        return 0;

    // Separate counters, so that the loose starts at the left and the loose ends at the right each
    // run down from the same height.
    int looseStarts = 0;
    int looseEnds = 0;
    for (CDictRel *rel : recorded) {
        if (std::find(drawn.begin(), drawn.end(), rel) != drawn.end())
            continue;
        std::optional<Point> from = rel->m_source ? centreOf(rel->m_source) : std::nullopt;
        std::optional<Point> to = rel->m_target ? centreOf(rel->m_target) : std::nullopt;
        // With s49 360 the loose starts lie at y -720, -1080, -1440 and so on, in a column at x =
        // s48.
        if (!rel->m_source)
            from = Point(s48, -720 - looseStarts++ * s49);
        // One symbol width to the right of where the third grid column is placed, at 4 * w24 +
        // 1080.
        if (!rel->m_target)
            to = Point(5 * w24 + 1080, -720 - looseEnds++ * s49);
        if (!from || !to)
            continue; // an end that has no symbol here
        // A loose end must stand free.
        if ((!rel->m_source && view->HitTestSymbols(*from, false))
            || (!rel->m_target && view->HitTestSymbols(*to, false)))
            return 0;
        if (!placer.line(rel, *from, 0, *to, 0))
            return 0;
    }
    // No product needed the placeholder, so it goes again. The views are told about each object
    // before it is deleted, while the pointer is still valid, and the symbol goes before the
    // element it shows.
    if (!placeholderJoined) {
        doc->UpdateAllViews(nullptr, HintObjectRemoved, dummy);
        dummy->Delete(CObj::DeleteUndo, doc);
        doc->UpdateAllViews(nullptr, HintObjectRemoved, placeholder);
        placeholder->Delete(CObj::DeleteUndo, doc);
    }
    view->OnUpdate(nullptr, 0, nullptr);
    return 1;
}
