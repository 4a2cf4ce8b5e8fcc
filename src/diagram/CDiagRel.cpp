#include "CDiagRel.h"

#include "SymbolLinks.h"
#include "WideValue.h"

#include "CDict.h"
#include "CDictVwObj.h"
#include "CLayTempl.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "CProjDoc.h"
#include "ViewHint.h"
#include "ModelState.h"
#include "ProjectLoadContext.h"

#include "Archive.h"

#include <algorithm>
#include <vector>

KALV_IMPLEMENT_SERIAL(CDiagRel, CObj, 0)

CDiagRel::CDiagRel() = default;

CDiagRel::CDiagRel(CProjDoc *doc, CObjType *type) : CObj(doc, type) {}

// Symbols never reach into their diagram or element when they die: the
// document's clean-up destroys objects in any order, and an object kept by an
// undo record may outlive both.

namespace {

// The records of the few symbols whose values the compact fields cannot hold.
ObjectSideTable<LogPen> &widePens()
{
    static ObjectSideTable<LogPen> table;
    return table;
}

ObjectSideTable<uint32_t> &wideShadows()
{
    static ObjectSideTable<uint32_t> table;
    return table;
}

ObjectSideTable<LinkedRef<SerialObject>> &ownShapes()
{
    static ObjectSideTable<LinkedRef<SerialObject>> table;
    return table;
}

bool fitsCompactPen(const LogPen &pen)
{
    return pen.widthY == 0 && pen.style <= UINT8_MAX && pen.widthX >= INT16_MIN
           && pen.widthX <= INT16_MAX;
}

} // namespace

CDiagRel::~CDiagRel()
{
    if (m_wide & WidePen)
        widePens().erase(this);
    if (m_wide & WideShadow)
        wideShadows().erase(this);
    if (m_wide & OwnShape)
        ownShapes().erase(this);
}

LinkedRef<SerialObject> CDiagRel::ownShape() const
{
    if (m_wide & OwnShape)
        return ownShapes().find(this).value_or(LinkedRef<SerialObject>());
    return {};
}

void CDiagRel::setOwnShape(LinkedRef<SerialObject> shape)
{
    keepWideValue(ownShapes(), this, !shape.get() && shape.unlinkedId() == 0, shape, m_wide,
                  OwnShape);
}

void CDiagRel::setOwnShapeId(int32_t id)
{
    LinkedRef<SerialObject> shape;
    shape.setUnlinkedId(id);
    setOwnShape(shape);
}

LogPen CDiagRel::logPen() const
{
    if (m_wide & WidePen)
        return widePens().find(this).value_or(LogPen());
    return LogPen{m_penStyle, m_penWidth, 0, m_penColor};
}

void CDiagRel::setLogPen(const LogPen &pen)
{
    const bool fits = fitsCompactPen(pen);
    m_penColor = pen.color;
    m_penWidth = fits ? int16_t(pen.widthX) : 0;
    m_penStyle = fits ? uint8_t(pen.style) : 0;
    keepWideValue(widePens(), this, fits, pen, m_wide, WidePen);
}

uint32_t CDiagRel::shadow() const
{
    if (m_wide & WideShadow)
        return wideShadows().find(this).value_or(0);
    return m_shadow;
}

void CDiagRel::setShadow(uint32_t shadow)
{
    const bool fits = shadow <= UINT8_MAX;
    m_shadow = fits ? uint8_t(shadow) : 0;
    keepWideValue(wideShadows(), this, fits, shadow, m_wide, WideShadow);
}

CDiagRel::Extras &CDiagRel::extras()
{
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

void CDiagRel::dropIdleExtras()
{
    if (m_extras && !m_extras->textRects && m_extras->textLayouts.empty()
        && m_extras->indexAtDelete < 0 && m_extras->zSteps.empty())
        m_extras.reset();
}

std::vector<Rect> *CDiagRel::textRects() const
{
    return m_extras && m_extras->textRects ? &*m_extras->textRects : nullptr;
}

std::vector<Rect> &CDiagRel::makeTextRects()
{
    Extras &e = extras();
    if (!e.textRects)
        e.textRects.emplace();
    return *e.textRects;
}

void CDiagRel::dropTextRects()
{
    if (!m_extras)
        return;
    m_extras->textRects.reset();
    dropIdleExtras();
}

DcTextLayoutCache &CDiagRel::textLayouts()
{
    return extras().textLayouts;
}

void CDiagRel::SetShownElement(CDict *element)
{
    m_pDict = element;
}

void CDiagRel::setLayTempl(CLayTempl *templ)
{
    if (templ != m_layTempl.get())
        dropTextRects();
    m_layTempl.set(templ);
}

void CDiagRel::setShape(SerialObject *shape)
{
    setOwnShape(LinkedRef<SerialObject>(shape));
}

CSymRect *CDiagRel::symRect() const
{
    SerialObject *shape = ownShape().get();
    return shape && shape->isKindOf(CSymRect::staticClass()) ? static_cast<CSymRect *>(shape)
                                                             : nullptr;
}

CSymLine *CDiagRel::symLine() const
{
    SerialObject *shape = ownShape().get();
    return shape && shape->isKindOf(CSymLine::staticClass()) ? static_cast<CSymLine *>(shape)
                                                             : nullptr;
}

int32_t CDiagRel::shapeId() const
{
    if (const CSymRect *r = symRect())
        return r->m_id;
    if (const CSymLine *l = symLine())
        return l->m_id;
    return ownShape().unlinkedId();
}

int CDiagRel::ZIndex() const
{
    return m_pDiagram ? m_pDiagram->IndexOfElement(this) : -1;
}

void CDiagRel::insertInDiagram(int index)
{
    if (!m_pDiagram || m_pDiagram->IndexOfElement(this) >= 0)
        return;
    const int count = int(m_pDiagram->m_elements.size());
    if (index < 0 || index > count)
        index = IsLineSymbol() ? 0 : count;
    m_pDiagram->InsertElement(this, index);
}

void CDiagRel::writeTemplKey(Archive &ar) const
{
    const LayTemplRef::Key key = m_layTempl.key();
    ar << key.typeId << key.number;
}

void CDiagRel::readTemplKey(Archive &ar, bool mapOldTypes)
{
    LayTemplRef::Key key;
    ar >> key.typeId >> key.number;
    if (mapOldTypes && key.typeId == 45)
        key.typeId = 141;
    m_layTempl.setKey(key);
    dropTextRects();
}

void CDiagRel::resolveTempl(const CProjDoc *doc)
{
    const LayTemplRef::Key key = m_layTempl.key();
    if (m_layTempl.get() || key == LayTemplRef::Key{})
        return;
    // A template neither list knows keeps its key, so that saving the
    // project under another dictionary loses nothing.
    if (CLayTempl *found = SymbolLinks::FindLayTempl(doc, key.typeId, key.number))
        m_layTempl.set(found);
}

void CDiagRel::resolveTemplByKey()
{
    const LayTemplRef::Key key = m_layTempl.key();
    if (CLayTempl *found = FindLayTemplByTypeAndNr(key.typeId, key.number))
        m_layTempl.set(found);
}

void CDiagRel::resolveShape()
{
    const int32_t id = ownShape().unlinkedId();
    if (id == 0)
        return;
    // An id no shape of the dictionary has stays, to be written back.
    SerialObject *found = nullptr;
    if (IsLineSymbol())
        found = FindSymLineById(id);
    else
        found = FindSymRectById(id);
    if (found)
        setOwnShape(LinkedRef<SerialObject>(found));
}

CObj *CDiagRel::readListedObject(Archive &ar, const RuntimeClass *cls)
{
    bool isNew = false;
    auto *obj = static_cast<CObj *>(ar.readObject(cls, &isNew));
    if (obj && isNew)
        ProjectLoadContext::noteNestedObject(obj);
    return obj;
}

void CDiagRel::Serialize(Archive &ar)
{
    CObj::Serialize(ar);
    if (ar.isStoring()) {
        ar << shadow();
        ar.writeObject(m_pDiagram.get());
        ar << m_pDict.id();
        writeTemplKey(ar);
        writeRect(ar, m_rect);
        ar << int32_t(ZIndex());
        logPen().write(ar);
        ar << shapeId();
        return;
    }

    const uint32_t version = ModelState::projectVersion();
    if (version == 0) {
        setShadow(ar.read<uint16_t>());
        m_pDiagram = static_cast<CDictVwObj *>(readListedObject(ar, CDictVwObj::staticClass()));
        m_pDict = static_cast<CDict *>(readListedObject(ar, CDict::staticClass()));
        const int32_t typeId = ar.read<int16_t>();
        const int32_t number = ar.read<int16_t>();
        m_layTempl.setKey(LayTemplRef::Key{typeId, number});
        resolveTemplByKey();
        m_rect = readRect(ar);
        return;
    }
    setShadow(ar.read<uint32_t>());
    m_pDiagram = static_cast<CDictVwObj *>(readListedObject(ar, CDictVwObj::staticClass()));
    m_pDict.setUnlinkedId(ar.read<int32_t>());
    readTemplKey(ar, version < 20100000);
    resolveTempl(ProjectLoadContext::document());
    m_rect = readRect(ar);
    if (version >= 20000001)
        ar >> m_nZOrder;
    else
        m_nZOrder = IsLineSymbol() ? -1 : 0;
    if (version >= 30100000) {
        LogPen pen;
        pen.read(ar);
        setLogPen(pen);
        setOwnShapeId(ar.read<int32_t>());
        resolveShape();
    }
}

void CDiagRel::SerializeBody(Archive &ar)
{
    CObj::Serialize(ar);
    if (ar.isStoring()) {
        const int z = ZIndex();
        ar << shadow() << m_pDiagram.id() << m_pDict.id();
        writeTemplKey(ar);
        writeRect(ar, m_rect);
        ar << int32_t(z >= 0 ? z : m_nZOrder);
        logPen().write(ar);
        ar << shapeId();
        return;
    }
    setShadow(ar.read<uint32_t>());
    m_pDiagram.setUnlinkedId(ar.read<int32_t>());
    m_pDict.setUnlinkedId(ar.read<int32_t>());
    readTemplKey(ar, false);
    resolveTemplByKey();
    m_rect = readRect(ar);
    ar >> m_nZOrder;
    LogPen pen;
    pen.read(ar);
    setLogPen(pen);
    setOwnShapeId(ar.read<int32_t>());
    resolveShape();
}

namespace {

bool isSymbol(const CObj *obj)
{
    return obj->isKindOf(CDiagRel::staticClass());
}

int32_t zOf(const CObj *symbol)
{
    return static_cast<const CDiagRel *>(symbol)->m_nZOrder;
}

// Where a symbol just read goes in its diagram's list: above the topmost
// symbol that lies lower (below those of its own z-order and higher), so that
// the list ends up in ascending z-order. -1 when it stands there already.
int loadedSymbolPlace(const std::vector<CObj *> &elements, const CDiagRel *symbol)
{
    const int32_t z = symbol->m_nZOrder;
    // The load fills the list in order, so a binary search finds the place,
    // and the symbol could only stand among those of its own z-order. (A
    // diagram's lines, at the bottom, follow its boxes in the file: a walk
    // from the top would pass every box for each line.)
    const auto first = std::partition_point(elements.begin(), elements.end(), [z](const CObj *obj) {
        return isSymbol(obj) && zOf(obj) < z;
    });
    auto last = first;
    for (; last != elements.end() && isSymbol(*last) && zOf(*last) == z; ++last) {
        if (*last == symbol)
            return -1;
    }
    const bool inOrderHere =
        (first == elements.begin() || (isSymbol(first[-1]) && zOf(first[-1]) < z))
        && (last == elements.end() || (isSymbol(*last) && zOf(*last) > z));
    if (inOrderHere)
        return int(first - elements.begin());
    // A list in another order: look for the symbol, then walk from the top.
    if (std::find(elements.begin(), elements.end(), symbol) != elements.end())
        return -1;
    int index = int(elements.size()) - 1;
    while (index >= 0 && !(isSymbol(elements[size_t(index)]) && zOf(elements[size_t(index)]) < z))
        --index;
    return index + 1;
}

} // namespace

void CDiagRel::LinkAfterLoad(CProjDoc *doc)
{
    CObj::LinkAfterLoad(doc);
    if (m_pDiagram) {
        const int index = loadedSymbolPlace(m_pDiagram->m_elements, this);
        if (index >= 0)
            m_pDiagram->InsertElement(this, index);
    }
    linkElement(doc);
    resolveTempl(doc);
}

void CDiagRel::RelinkOnRestore(CProjDoc *doc)
{
    CObj::RelinkOnRestore(doc);
    if (const int32_t diagramId = m_pDiagram.unlinkedId()) {
        CObj *diagram = SymbolLinks::FindObject(doc, diagramId);
        if (diagram && diagram->isKindOf(CDictVwObj::staticClass()))
            m_pDiagram = static_cast<CDictVwObj *>(diagram);
    }
    // The compact record holds the symbol's index in the list when it was
    // written. Symbols made in this session carry no loaded z-order to compare
    // with, so the symbol goes back to that index: undo restores in reverse
    // order, which rebuilds the list exactly.
    insertInDiagram(m_nZOrder);
    linkElement(doc);
}

void CDiagRel::linkElement(CProjDoc *doc)
{
    if (const int32_t elementId = m_pDict.unlinkedId()) {
        CObj *element = SymbolLinks::FindObject(doc, elementId);
        if (element && element->isKindOf(CDict::staticClass()))
            m_pDict = static_cast<CDict *>(element);
    }
    if (m_pDict)
        SymbolLinks::AttachToElement(m_pDict, this);
}

void CDiagRel::Delete(int mode, CProjDoc *doc, bool cascade)
{
    if (mode != DeleteCleanUp) {
        if (m_pDict)
            SymbolLinks::DetachFromElement(m_pDict, this);
        if (m_pDiagram) {
            if (doc)
                doc->UpdateAllViews(nullptr, HintObjectRemoved, this);
            extras().indexAtDelete = m_pDiagram->IndexOfElement(this);
            m_pDiagram->RemoveElement(this);
        }
        // A symbol gone for good still names what it stood on; one that undo
        // may bring back keeps both linked.
        if (mode != DeleteUndo) {
            m_pDiagram.unlink();
            m_pDict.unlink();
        }
    }
    CObj::Delete(mode, doc, cascade); // may destroy this object
}

void CDiagRel::AddToDoc(CProjDoc *doc)
{
    if (m_pDict)
        SymbolLinks::AttachToElement(m_pDict, this);
    // Undoing a deletion puts the symbol back where it stood.
    if (m_extras && m_extras->indexAtDelete >= 0) {
        insertInDiagram(m_extras->indexAtDelete);
        m_extras->indexAtDelete = -1;
        dropIdleExtras();
    } else {
        insertInDiagram();
    }
    CObj::AddToDoc(doc);
}

void CDiagRel::ResetValues()
{
    CObj::ResetValues();
    m_pDiagram = nullptr;
    m_pDict = nullptr;
    m_rect = Rect();
    m_nZOrder = 0;
    m_layTempl = LayTemplRef();
    dropTextRects();
    setShadow(0);
    setLogPen(LogPen());
    setOwnShape({});
}
