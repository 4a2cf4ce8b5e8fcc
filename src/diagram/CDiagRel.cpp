#include "CDiagRel.h"

#include "SymbolLinks.h"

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
CDiagRel::~CDiagRel() = default;

void CDiagRel::SetShownElement(CDict *element)
{
    m_pDict = element;
    m_dictId = element ? element->id() : 0;
}

void CDiagRel::setLayTempl(CLayTempl *templ)
{
    if (templ != m_pLayTempl)
        m_pTextRects.reset();
    m_pLayTempl = templ;
    m_templTypeId = templ ? templ->m_idDrt : 0;
    m_templNr = templ ? templ->m_seqNrLt : 0;
}

void CDiagRel::setShape(SerialObject *shape)
{
    m_shape.set(shape);
}

CSymRect *CDiagRel::symRect() const
{
    SerialObject *shape = m_shape.get();
    return shape && shape->isKindOf(CSymRect::staticClass()) ? static_cast<CSymRect *>(shape)
                                                             : nullptr;
}

CSymLine *CDiagRel::symLine() const
{
    SerialObject *shape = m_shape.get();
    return shape && shape->isKindOf(CSymLine::staticClass()) ? static_cast<CSymLine *>(shape)
                                                             : nullptr;
}

int32_t CDiagRel::shapeId() const
{
    if (const CSymRect *r = symRect())
        return r->m_id;
    if (const CSymLine *l = symLine())
        return l->m_id;
    return m_shape.idRead();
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
    ar << (m_pLayTempl ? m_pLayTempl->m_idDrt : m_templTypeId)
       << (m_pLayTempl ? m_pLayTempl->m_seqNrLt : m_templNr);
}

void CDiagRel::readTemplKey(Archive &ar, bool mapOldTypes)
{
    ar >> m_templTypeId >> m_templNr;
    if (mapOldTypes && m_templTypeId == 45)
        m_templTypeId = 141;
    m_pLayTempl = nullptr;
    m_pTextRects.reset();
}

void CDiagRel::resolveTempl(const CProjDoc *doc)
{
    if (m_pLayTempl || (m_templTypeId == 0 && m_templNr == 0))
        return;
    // A template neither list knows keeps its key, so that saving the
    // project under another dictionary loses nothing.
    m_pLayTempl = SymbolLinks::FindLayTempl(doc, m_templTypeId, m_templNr);
}

void CDiagRel::resolveShape()
{
    const int32_t id = m_shape.idRead();
    if (id == 0)
        return;
    // An id no shape of the dictionary has stays, to be written back.
    SerialObject *found = nullptr;
    if (IsLineSymbol())
        found = FindSymLineById(id);
    else
        found = FindSymRectById(id);
    if (found)
        m_shape.set(found);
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
        ar << m_bShadow;
        ar.writeObject(m_pDiagram);
        ar << (m_pDict ? m_pDict->id() : m_dictId);
        writeTemplKey(ar);
        writeRect(ar, m_rect);
        ar << int32_t(ZIndex());
        m_logPen.write(ar);
        ar << shapeId();
        return;
    }

    const uint32_t version = ModelState::projectVersion();
    if (version == 0) {
        m_bShadow = ar.read<uint16_t>();
        m_pDiagram = static_cast<CDictVwObj *>(readListedObject(ar, CDictVwObj::staticClass()));
        m_pDict = static_cast<CDict *>(readListedObject(ar, CDict::staticClass()));
        m_dictId = m_pDict ? m_pDict->id() : 0;
        m_templTypeId = ar.read<int16_t>();
        m_templNr = ar.read<int16_t>();
        m_pLayTempl = FindLayTemplByTypeAndNr(m_templTypeId, m_templNr);
        m_rect = readRect(ar);
        return;
    }
    ar >> m_bShadow;
    m_pDiagram = static_cast<CDictVwObj *>(readListedObject(ar, CDictVwObj::staticClass()));
    m_diagramId = m_pDiagram ? m_pDiagram->id() : 0;
    m_pDict = nullptr;
    ar >> m_dictId;
    readTemplKey(ar, version < 20100000);
    resolveTempl(ProjectLoadContext::document());
    m_rect = readRect(ar);
    if (version >= 20000001)
        ar >> m_nZOrder;
    else
        m_nZOrder = IsLineSymbol() ? -1 : 0;
    if (version >= 30100000) {
        m_logPen.read(ar);
        m_shape.setIdRead(ar.read<int32_t>());
        resolveShape();
    }
}

void CDiagRel::SerializeBody(Archive &ar)
{
    CObj::Serialize(ar);
    if (ar.isStoring()) {
        const int z = ZIndex();
        ar << m_bShadow << (m_pDiagram ? m_pDiagram->id() : m_diagramId)
           << (m_pDict ? m_pDict->id() : m_dictId);
        writeTemplKey(ar);
        writeRect(ar, m_rect);
        ar << int32_t(z >= 0 ? z : m_nZOrder);
        m_logPen.write(ar);
        ar << shapeId();
        return;
    }
    ar >> m_bShadow >> m_diagramId >> m_dictId;
    m_pDiagram = nullptr;
    m_pDict = nullptr;
    readTemplKey(ar, false);
    m_pLayTempl = FindLayTemplByTypeAndNr(m_templTypeId, m_templNr);
    m_rect = readRect(ar);
    ar >> m_nZOrder;
    m_logPen.read(ar);
    m_shape.setIdRead(ar.read<int32_t>());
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
    if (!m_pDict && m_dictId != 0) {
        CObj *element = SymbolLinks::FindObject(doc, m_dictId);
        if (element && element->isKindOf(CDict::staticClass()))
            m_pDict = static_cast<CDict *>(element);
    }
    if (m_pDict)
        SymbolLinks::AttachToElement(m_pDict, this);
    resolveTempl(doc);
}

void CDiagRel::RelinkOnRestore(CProjDoc *doc)
{
    CObj::RelinkOnRestore(doc);
    if (!m_pDiagram && m_diagramId != 0) {
        CObj *diagram = SymbolLinks::FindObject(doc, m_diagramId);
        if (diagram && diagram->isKindOf(CDictVwObj::staticClass()))
            m_pDiagram = static_cast<CDictVwObj *>(diagram);
    }
    // The compact record holds the symbol's index in the list when it was
    // written. Symbols made in this session carry no loaded z-order to compare
    // with, so the symbol goes back to that index: undo restores in reverse
    // order, which rebuilds the list exactly.
    insertInDiagram(m_nZOrder);
    if (!m_pDict && m_dictId != 0) {
        CObj *element = SymbolLinks::FindObject(doc, m_dictId);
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
            zOrderUndo().indexAtDelete = m_pDiagram->IndexOfElement(this);
            m_pDiagram->RemoveElement(this);
        }
        if (mode != DeleteUndo) {
            m_pDiagram = nullptr;
            m_pDict = nullptr;
        } else {
            m_diagramId = m_pDiagram ? m_pDiagram->id() : 0;
            m_dictId = m_pDict ? m_pDict->id() : 0;
        }
    }
    CObj::Delete(mode, doc, cascade); // may destroy this object
}

void CDiagRel::AddToDoc(CProjDoc *doc)
{
    if (m_pDict)
        SymbolLinks::AttachToElement(m_pDict, this);
    // Undoing a deletion puts the symbol back where it stood.
    if (m_zOrderUndo) {
        insertInDiagram(m_zOrderUndo->indexAtDelete);
        m_zOrderUndo->indexAtDelete = -1;
        dropIdleZOrderUndo();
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
    m_diagramId = 0;
    m_dictId = 0;
    m_rect = Rect();
    m_nZOrder = 0;
    m_pLayTempl = nullptr;
    m_templTypeId = 0;
    m_templNr = 0;
    m_pTextRects.reset();
    m_bShadow = 0;
    m_logPen = LogPen();
    m_shape = ShapeRef();
}
