#pragma once

#include "CDiagRel.h"

class CMatObj;

// A row or a column of a matrix: the symbol of one dictionary object, whose
// position in the matrix's element list is the order of the rows and columns.
class CDiagRelCol : public CDiagRel
{
    KALV_DECLARE_CLASS(CDiagRelCol)

public:
    bool IsMatrixHeader() const override { return true; }
    // A row or column stands for an object of any type.
    bool checksSymbolType() const override { return false; }
    CDiagRelCol();
    // Inside the caller's undo transaction: numbered by the document, joined
    // to the end of the matrix's element list (which counts it), to the
    // object's symbols and to the document.
    CDiagRelCol(CProjDoc *doc, CObjType *type, bool column, CMatObj *matrix, CDict *object);
    ~CDiagRelCol() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void LinkAfterLoad(CProjDoc *doc) override;
    void RelinkOnRestore(CProjDoc *doc) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    void AddToDoc(CProjDoc *doc) override;
    void ResetValues() override;
    // "Column on matrix '<matrix>' of Object '<object>'" (a row: "Row on
    // ..."); style 2 puts the symbol type's name before it.
    QString GetDisplayName(int style) const override;
    // The copy is a row or column as this one is.
    CDiagRel *CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram) override;
    // Attribute 107 is an index here, not a step: the symbol moves before the
    // element at that index of the matrix's list (the tail past its end). Any
    // change stamps the matrix as modified.
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    Rect GetRect() const override { return m_rect; }

    CMatObj *matrix() const;

    int32_t m_isColumn = 1; // 0: a row

private:
    void recountMatrix();
    int moveToIndex(int mode, CProjDoc *doc, const CAtrType *atr, int32_t index);
};
