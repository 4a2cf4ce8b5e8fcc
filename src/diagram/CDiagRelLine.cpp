/*
 * Keeps the line symbols of a diagram: a polyline, two optional labels and links to the rectangles
 * at the source, target and third end. A link has two sides, the line naming the rectangle and the
 * rectangle listing the line, and setEnd, attachToEnds and detachFromEnds keep them in step.
 * Attributes carry the ends as object ids, and SetAtrValue checks a new value before SetWithUndo
 * applies it. Reading restores just the line's side, so LinkAfterLoad or RelinkOnRestore must
 * follow to fill the lists of the rectangles. Delete takes the line out of those lists and
 * AddToDoc puts it back.
 */
#include "CDiagRelLine.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"
#include "LogPen.h"
#include "SymbolLinks.h"

#include "CAtrType.h"
#include "CDiagRelType.h"
#include "CDictRel.h"
#include "CDictType.h"
#include "CDictVwObjType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "CSymLine.h"

#include "NumberedMessages.h"
#include "VarConv.h"

#include "Archive.h"
#include "ArchiveException.h"

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDiagRelLine, CDiagRel, 1)

CDiagRelLine::CDiagRelLine() = default;

// The id and the diagram are set before AddToDoc, which needs the diagram to place the line. The
// ends are still empty here, so attaching them does nothing until they are set later. Without a
// document the line gets no new id and no undo step, just its place in the diagram.
CDiagRelLine::CDiagRelLine(CProjDoc *doc, CDiagObj *diagram, CObjType *type) : CDiagRel(doc, type)
{
    if (doc)
        setId(doc->NewObjId());
    m_pDiagram = diagram;
    if (doc) {
        // AddToDoc enters the line at the bottom of the diagram's z-order.
        AddToDoc(doc);
        if (diagram)
            diagram->StampModified(doc, nullptr, SetUndo);
    } else {
        insertInDiagram();
    }
}

CDiagRelLine::~CDiagRelLine() = default;

const CDictVwObjType *CDiagRelLine::diagramType() const
{
    const CObjType *type = m_pDiagram ? m_pDiagram->type() : nullptr;
    return type && type->isKindOf(CDictVwObjType::staticClass())
               ? static_cast<const CDictVwObjType *>(type)
               : nullptr;
}

// Static, so that it can be asked of any symbol. A missing symbol or diagram, or a diagram type
// that is not a CDictVwObjType, gives 0, which the tree tests for kinds 1 and 2 treat as no tree.
int CDiagRelLine::generationKindOf(const CDiagRel *symbol)
{
    const CObjType *type = symbol && symbol->m_pDiagram ? symbol->m_pDiagram->type() : nullptr;
    return type && type->isKindOf(CDictVwObjType::staticClass())
               ? static_cast<const CDictVwObjType *>(type)->m_genKind
               : 0;
}

int CDiagRelLine::generationKind() const
{
    return generationKindOf(this);
}

bool CDiagRelLine::IsTreeNodeType(const CDictVwObj *diagram, const CObjType *symbolType)
{
    const auto *diag = dynamic_cast<const CDiagObj *>(diagram);
    const auto *type = dynamic_cast<const CDiagRelType *>(symbolType);
    // The test for a null m_dictType keeps a symbol type without an element type from matching a
    // diagram without a root type.
    return diag && type && type->m_dictType && type->m_dictType == diag->rootType();
}

// True just when the target is a tree node and the source is not. With nodes at both ends, or with
// an end missing, it is false.
bool CDiagRelLine::HangsSourceBelow() const
{
    const int genKind = generationKind();
    return (genKind == 1 || genKind == 2) && m_source && m_target
           && !IsTreeNodeType(m_pDiagram, m_source->type())
           && IsTreeNodeType(m_pDiagram, m_target->type());
}

bool CDiagRelLine::insideDiagram(std::span<const Point> points) const
{
    // Without a diagram there are no borders to keep to, so any points pass.
    if (!m_pDiagram)
        return true;
    return m_pDiagram->ContainsPoints(points.data(), int(points.size()));
}

QString CDiagRelLine::GetDisplayName(int style) const
{
    const QString diagram =
        m_pDiagram ? m_pDiagram->GetDisplayName(2) : QStringLiteral("<no diagram>");
    const QString relation = m_pDict ? m_pDict->GetDisplayName(4) : QStringLiteral("<no Relation>");
    const QString text = QStringLiteral("Line on diagram '") + diagram
                         + QStringLiteral("' of Relation '") + relation + QLatin1Char('\'');
    if (style == 2 && type())
        return type()->GetTypeName(1) + QStringLiteral(" '") + text + QLatin1Char('\'');
    return text;
}

CDiagRel *CDiagRelLine::CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram)
{
    auto *line = target && target->isKindOf(CDiagRelLine::staticClass())
                     ? static_cast<CDiagRelLine *>(target)
                     : nullptr;
    // The line is created here because the base class would make a plain CDiagRel, which has no
    // place for polyline, labels and ends.
    if (!target) {
        line = new CDiagRelLine;
        if (doc)
            line->setId(doc->NewObjId());
        target = line;
    }
    CDiagRel::CopySymbol(doc, target, diagram);
    // A target that is a symbol but not a line has received the base part and gets no more. The
    // copied ends name the same rectangles as this line, but nothing here enters the copy in their
    // lists; attachToEnds does that.
    if (line) {
        m_polyline.CopyTo(line->m_polyline);
        line->m_labels = m_labels;
        line->m_source = m_source;
        line->m_target = m_target;
        line->m_third = m_third;
    }
    return target;
}

void CDiagRelLine::OnTemplateChanging()
{
    // The labels belong to the old template's text lines; the next painting
    // places them for the new one.
}

// --- attributes ------------------------------------------------------------------

static Variant symbolIdValue(const LinkedRef<CDiagRelRect> &rect)
{
    return Variant::fromLong(rect.id());
}

// No label gives an empty Variant, which SetAtrValue in turn takes as removing the label.
static Variant labelValue(const Rect *label)
{
    Variant v;
    if (label)
        RectToVar(*label, v);
    return v;
}

static Variant pointsValue(const CLijnstuk &line)
{
    PointList list;
    // The kind of the polyline travels as the lead of the list, so that one value restores both
    // kind and points on undo.
    list.lead = line.kind();
    for (const Point &p : line.points())
        list.points.append(p);
    Variant v;
    PointsToVar(list, v);
    return v;
}

bool CDiagRelLine::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    if (!atr)
        return false;
    switch (atr->m_id) {
    case AtrSource:
        value = symbolIdValue(m_source);
        return true;
    case AtrTarget:
        value = symbolIdValue(m_target);
        return true;
    case AtrThird:
        value = symbolIdValue(m_third);
        return true;
    case AtrPoints:
        value = pointsValue(m_polyline);
        return true;
    case AtrLabel1:
        value = labelValue(m_labels.get(0));
        return true;
    case AtrLabel2:
        value = labelValue(m_labels.get(1));
        return true;
    default:
        return CDiagRel::GetAtrValue(atr, value);
    }
}

// Handles the ends, points and labels itself and leaves other attributes to the base class. It
// returns 0 and changes nothing when the value equals the current one or does not fit the
// attribute.
int CDiagRelLine::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    if (!atr)
        return 0;
    const int32_t id = atr->m_id;
    if (id != AtrSource && id != AtrTarget && id != AtrThird && id != AtrPoints && id != AtrLabel1
        && id != AtrLabel2)
        return CDiagRel::SetAtrValue(mode, doc, atr, value);

    Variant current;
    GetAtrValue(atr, current);
    if (current == value)
        return 0;
    // Check the new value before anything changes.
    PointList points;
    Rect label;
    CDiagRelRect *rect = nullptr;
    if (id == AtrPoints) {
        if (!VarToPoints(value, points))
            return 0;
    } else if (id == AtrLabel1 || id == AtrLabel2) {
        // An empty value is valid here: it takes the label away.
        if (!value.isEmpty() && !VarToRect(value, label))
            return 0;
    } else {
        int32_t objId = 0;
        VarToLong(value, objId);
        if (objId != 0) {
            // A caller may pass no document; the one of the diagram then serves to find the
            // rectangle.
            const CProjDoc *owner = doc ? doc : (m_pDiagram ? m_pDiagram->document() : nullptr);
            CObj *obj = SymbolLinks::FindObject(owner, objId);
            // An id that leads to no rectangle refuses the change, so the old end stays linked. Id
            // 0 skips this and leaves rect null, which clears the end.
            if (!obj || !obj->isKindOf(CDiagRelRect::staticClass()))
                return 0;
            rect = static_cast<CDiagRelRect *>(obj);
        }
    }

    // The lambda uses the checked values by reference, so it has to run before this method
    // returns.
    return SetWithUndo(mode, doc, atr, current, value, [&] {
        // Stamped just when the change itself is recorded for undo; in the other modes the
        // diagram's stamp is not touched here.
        if (mode == SetUndo && doc && m_pDiagram)
            m_pDiagram->StampModified(doc, nullptr, SetUndo);
        switch (id) {
        case AtrSource:
            setEnd(1, rect);
            break;
        case AtrTarget:
            setEnd(2, rect);
            break;
        case AtrThird:
            setEnd(3, rect);
            break;
        case AtrPoints:
            m_polyline.setKind(points.lead);
            m_polyline.points().assign(points.points.begin(), points.points.end());
            break;
        default:
            m_labels.set(id == AtrLabel1 ? 0 : 1,
                         value.isEmpty() ? std::nullopt : std::optional<Rect>(label));
            break;
        }
    });
}

// Role 1 is the source, listed in m_outgoing of its rectangle, 2 the target, in m_incoming, and 3
// the third end, in m_thirdLines.
void CDiagRelLine::setEnd(int role, CDiagRelRect *rect)
{
    LinkedRef<CDiagRelRect> *end = role == 1 ? &m_source : role == 2 ? &m_target : &m_third;
    if (*end == rect)
        return;
    // The old rectangle is reached through the end, so its list must be cleaned before the end is
    // replaced. Just the list of this role is touched: a line that starts and ends at the same
    // rectangle keeps its other entry.
    if (*end) {
        auto &list = role == 1   ? (*end)->m_outgoing
                     : role == 2 ? (*end)->m_incoming
                                 : (*end)->m_thirdLines;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    *end = rect;
    if (rect)
        rect->EnterLine(this, role);
}

void CDiagRelLine::attachToEnds()
{
    if (m_source)
        m_source->EnterLine(this, 1);
    if (m_target)
        m_target->EnterLine(this, 2);
    if (m_third)
        m_third->EnterLine(this, 3);
}

// Takes the line out of the lists but leaves its own ends set, so that attachToEnds can enter it
// again. A rectangle at two ends is simply asked twice.
void CDiagRelLine::detachFromEnds()
{
    for (CDiagRelRect *rect : {m_source, m_target, m_third}) {
        if (rect)
            rect->DetachLine(this);
    }
}

// A word of flags tells which labels follow, 1 for the first and 2 for the second. With just the
// second label set, flags is 2 and a single rectangle follows, which reading puts back at index 1.
void CDiagRelLine::serializeLabels(Archive &ar)
{
    if (ar.isStoring()) {
        const Rect *first = m_labels.get(0);
        const Rect *second = m_labels.get(1);
        const uint32_t flags = (first ? 1u : 0u) | (second ? 2u : 0u);
        ar << flags;
        if (first)
            writeRect(ar, *first);
        if (second)
            writeRect(ar, *second);
        return;
    }
    const uint32_t flags = ar.read<uint32_t>();
    // Cleared first, so that a label the record lacks does not survive from before.
    m_labels.clear();
    if (flags & 1u)
        m_labels.set(0, readRect(ar));
    if (flags & 2u)
        m_labels.set(1, readRect(ar));
}

// The polyline record: class-tagged, read into the line's own polyline. A
// polyline belongs to one line only, so one named before (a back-reference) is
// copied rather than shared; none reads as an empty one.
static void readPolyline(Archive &ar, CLijnstuk &polyline)
{
    bool isNew = false;
    const auto *read = static_cast<const CLijnstuk *>(ar.readObjectInto(polyline, &isNew));
    if (!read)
        polyline = CLijnstuk();
    else if (!isNew)
        read->CopyTo(polyline);
}

// Here the ends are stored as objects, which brings their rectangles into the archive. The reading
// order must match the writing order: polyline, labels, source, target, third.
void CDiagRelLine::Serialize(Archive &ar)
{
    CDiagRel::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeObject(&m_polyline);
        serializeLabels(ar);
        ar.writeObject(m_source.get());
        ar.writeObject(m_target.get());
        ar.writeObject(m_third.get());
        return;
    }
    readPolyline(ar, m_polyline);
    serializeLabels(ar);
    // Rectangles met for the first time here belong to the document's object
    // list, which names them again later.
    for (LinkedRef<CDiagRelRect> *end : {&m_source, &m_target, &m_third})
        *end = static_cast<CDiagRelRect *>(readListedObject(ar, CDiagRelRect::staticClass()));
}

SerialObject *CDiagRelLine::FindShapeById(int32_t id) const
{
    return FindSymLineById(id);
}

// Unlike Serialize this stores just the ids of the ends. After reading they are unlinked, and
// RelinkOnRestore has to find the rectangles.
void CDiagRelLine::SerializeBody(Archive &ar)
{
    CDiagRel::SerializeBody(ar);
    if (ar.isStoring()) {
        ar.writeObject(&m_polyline);
        serializeLabels(ar);
        ar << m_source.id() << m_target.id() << m_third.id();
        return;
    }
    readPolyline(ar, m_polyline);
    serializeLabels(ar);
    for (LinkedRef<CDiagRelRect> *end : {&m_source, &m_target, &m_third})
        end->setUnlinkedId(ar.read<int32_t>());
}

// The rectangles may not have been complete while the line was being read, so the line enters
// their lists just now.
void CDiagRelLine::LinkAfterLoad(CProjDoc *doc)
{
    CDiagRel::LinkAfterLoad(doc);
    attachToEnds();
}

// The ids are resolved before attachToEnds, which passes over ends without a rectangle. An id that
// finds no rectangle stays unlinked.
void CDiagRelLine::RelinkOnRestore(CProjDoc *doc)
{
    CDiagRel::RelinkOnRestore(doc);
    for (LinkedRef<CDiagRelRect> *end : {&m_source, &m_target, &m_third}) {
        if (end->unlinkedId() == 0)
            continue;
        CObj *obj = SymbolLinks::FindObject(doc, end->unlinkedId());
        if (obj && obj->isKindOf(CDiagRelRect::staticClass()))
            *end = static_cast<CDiagRelRect *>(obj);
    }
    attachToEnds();
}

void CDiagRelLine::Delete(int mode, CProjDoc *doc, bool cascade)
{
    // On a tree the fork or stem this line hung on is fitted to the lines
    // that stay.
    CDiagRelLine *joined = nullptr;
    // In DeleteCleanUp mode the rectangles are not touched at all.
    if (mode != DeleteCleanUp) {
        const int genKind = generationKind();
        // Looked up while the line is still attached to its ends; after detachFromEnds the link to
        // its neighbours is gone.
        if (genKind == 1 || genKind == 2)
            joined = FindJoinedLine();
        detachFromEnds();
        // A deletion that undo may reverse keeps the ends, so that AddToDoc
        // can put the line back into their lists.
        if (mode != DeleteUndo) {
            for (LinkedRef<CDiagRelRect> *end : {&m_source, &m_target, &m_third})
                end->unlink();
        }
    }
    CDiagRel::Delete(mode, doc, cascade); // may destroy this object
    // Uses just locals and parameters, as the object may be gone by now. The fit changes the
    // document, so it is left out for a read-only one and for the detach and quiet modes.
    if (joined && doc && mode != DeleteDetach && mode != DeleteQuiet && !doc->IsReadOnly())
        joined->FitToSiblingLines(doc);
}

// Enters the line again in the lists of the ends that Delete kept in DeleteUndo mode.
void CDiagRelLine::AddToDoc(CProjDoc *doc)
{
    attachToEnds();
    CDiagRel::AddToDoc(doc);
}

void CDiagRelLine::ResetValues()
{
    CDiagRel::ResetValues();
    // Clears the line's side alone; the lists of the rectangles are not changed here, so a line
    // still attached needs detachFromEnds beforehand.
    m_source = m_target = m_third = nullptr;
    m_polyline = CLijnstuk();
    m_labels.clear();
}

// A type counts as a flow line in two ways: by its own id, or by being a symbol type made for the
// flow relation.
bool CDiagRelLine::IsFlowLineType(const CObjType *symbolType)
{
    if (!symbolType)
        return false;
    if (symbolType->m_id == FlowLineSymbolType)
        return true;
    const auto *lineType = dynamic_cast<const CDiagRelType *>(symbolType);
    return lineType && lineType->m_dictType && lineType->m_dictType->m_id == FlowRelType;
}

// The class is tested before the type, so callers may cast a symbol that passes to CDiagRelLine. A
// null symbol gives false.
bool CDiagRelLine::IsFlowLine(const CObj *symbol)
{
    return symbol && symbol->isKindOf(staticClass()) && IsFlowLineType(symbol->type());
}
