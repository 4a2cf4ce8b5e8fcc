#pragma once

#include "CDictVwObj.h"
#include "CObj.h"
#include "LogPen.h"

#include "Geom.h"

#include <memory>
#include <vector>

class CLayTempl;
class CSymLine;
class CSymRect;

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

    CDict *GetShownElement() const override { return m_pDict; }
    void SetShownElement(CDict *element) override;
    CDictVwObj *GetHoldingView() const override { return m_pDiagram; }

    // Line symbols go below everything else when they enter a diagram.
    virtual bool IsLineSymbol() const { return false; }
    virtual Rect GetRect() const { return Rect(); }

    // The template, its stored key when it is not known here (element-type id
    // and number), and the own shape.
    void setLayTempl(CLayTempl *templ);
    CLayTempl *layTempl() const { return m_pLayTempl; }
    void setShape(SerialObject *shape);
    SerialObject *shape() const { return m_pShape; }
    CSymRect *symRect() const;
    CSymLine *symLine() const;
    int32_t shapeId() const;

    // The index in the diagram's z-order list, -1 when absent.
    int ZIndex() const;
    // Stored ids while unlinked.
    int32_t storedDiagramId() const { return m_diagramId; }
    int32_t storedElementId() const { return m_dictId; }

    CDictVwObj *m_pDiagram = nullptr; // not owned
    CDict *m_pDict = nullptr;         // not owned
    Rect m_rect;
    int32_t m_nZOrder = 0;
    std::unique_ptr<std::vector<Rect>> m_pTextRects; // made by painting
    uint32_t m_bShadow = 0;
    LogPen m_logPen;

protected:
    // Enters this symbol in the diagram's z-order list once: lines at the head,
    // others at the tail; or at `index` when it lies inside the list.
    void insertInDiagram(int index = -1);
    // The record parts shared by Serialize and SerializeBody.
    void writeTemplKey(Archive &ar) const;
    void readTemplKey(Archive &ar, bool mapOldTypes);
    void resolveTempl(const CProjDoc *doc);
    void resolveShape();
    // Reads a reference to an object of the project's object list from a
    // project record. One met here for the first time is noted, so that the
    // list's reader places it when the list names it again.
    static CObj *readListedObject(Archive &ar, const RuntimeClass *cls);

    int32_t m_diagramId = 0; // while unlinked
    int32_t m_dictId = 0;

private:
    CLayTempl *m_pLayTempl = nullptr; // not owned
    int32_t m_templTypeId = 0;        // as read, kept while unknown
    int32_t m_templNr = 0;
    SerialObject *m_pShape = nullptr; // a CSymRect, or a CSymLine for lines; not owned
    int32_t m_shapeIdRead = 0;        // as read, kept while unknown
    // Position in the z-order list at a deletion that undo may reverse.
    int m_zIndexAtDelete = -1;
};
