#pragma once

#include "CDictVwObj.h"

#include "Variant.h"

class CAtrType;
class CObjType;

// A matrix: row objects against column objects, with the relations between
// them in the cells. Rows and columns are CDiagRelCol symbols in the element
// list; the counts follow that list. This file holds its data, records and
// links; painting and the image map live elsewhere.
class CMatObj : public CDictVwObj
{
    KALV_DECLARE_CLASS(CMatObj)

public:
    CMatObj();
    // The viewable object, then the lengths and texts from the type's defaults
    // of 1088 to 1094; the lengths within the bounds a load applies.
    CMatObj(CProjDoc *doc, CObjType *type, const QString &name);
    ~CMatObj() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void LinkAfterLoad(CProjDoc *doc) override;
    void RelinkOnRestore(CProjDoc *doc) override;
    CObj *CopyTo(CProjDoc *doc, CObj *target) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    void AddToDoc(CProjDoc *doc) override;
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;
    void ResetValues() override;

    // Counts the row and column symbols of the element list, then the extent.
    void RecalcCounts();
    // width = columns x column width + first column width, height likewise;
    // centred on the origin, y up.
    void RecalcRect();

    // References are held with their ids (as stored).
    CObjType *rowType() const { return m_rowType; }
    CObjType *colType() const { return m_colType; }
    CObjType *relType() const { return m_relType; }
    CAtrType *selAtr() const { return m_selAtr; }
    CAtrType *showAtr() const { return m_showAtr; }
    void setRowType(CObjType *type);
    void setColType(CObjType *type);
    void setRelType(CObjType *type);
    void setSelAtr(CAtrType *atr);
    void setShowAtr(CAtrType *atr);

    int32_t m_colCount = 0;
    int32_t m_rowCount = 0;
    int32_t m_startFirstCol = 0; // 1088
    int32_t m_heightFirstRow = 0; // 1089
    int32_t m_rowHeight = 0;     // 1090
    int32_t m_widthFirstCol = 0; // 1091
    int32_t m_colWidth = 0;      // 1092
    QString m_refText;           // 1093
    QString m_refByText;         // 1094
    Variant m_selValue;          // 1099

private:
    void serializeRecord(Archive &ar, bool versioned);
    void resolveRefs();
    void clampLengths();

    CObjType *m_rowType = nullptr; // 1096
    CObjType *m_colType = nullptr; // 1095
    CObjType *m_relType = nullptr; // 1097
    CAtrType *m_selAtr = nullptr;  // 1098
    CAtrType *m_showAtr = nullptr; // 1100
    int32_t m_ids[5] = {0, 0, 0, 0, 0}; // row, column, relation, selection, show: as read
};
