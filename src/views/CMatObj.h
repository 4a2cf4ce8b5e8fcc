#pragma once

#include "CDictVwObj.h"

#include "DcFont.h"
#include "Geom.h"
#include "Variant.h"

#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class CAtrType;
class CDiagRelCol;
class CDictObj;
class CDictRel;
class CObjType;
class DrawContext;
struct MatrixWizardChoices;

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

    // ---- Rows, columns and cells (CMatObjCells.cpp) -------------------------

    // The row (column) symbols in element-list order.
    std::vector<CDiagRelCol *> rows() const;
    std::vector<CDiagRelCol *> columns() const;
    // The text lines of the cell of a row and a column object (a relation's
    // cell text, a line break and its holder's name), sorted; relations gets
    // the relations in the same order. Answers the relation at the fraction
    // (0..1) of the cell's width: the strips lie side by side. Null for none.
    CDictRel *GetCellLines(QStringList &lines, const CDictObj *column, const CDictObj *row,
                           double fraction, std::vector<CDictRel *> *relations = nullptr) const;
    // Whether a relation is one the cells show: between the row and column
    // types in either direction, of the matrix's relation type (any without).
    bool ShowsRelation(const CDictRel *rel) const;
    // Whether an object may be a row (column): its type is the row (column)
    // type or counts as it.
    bool FitsRow(const CObj *obj) const;
    bool FitsColumn(const CObj *obj) const;

    // ---- Geometry and painting (CMatObjDraw.cpp) ------------------------------

    // What a view adds to the painting: its current row and column (-1: none)
    // and the model point where the frozen headers begin (the window's
    // top-left corner, kept within the matrix).
    struct ViewState
    {
        int currentRow = -1;
        int currentColumn = -1;
        Point anchor;
    };
    // The cell of row i and column j (model units, y up).
    Rect CellRect(int row, int column) const;
    // The row-header cell of row i with the headers anchored at x.
    Rect RowHeaderRect(int row, int anchorX) const;
    // The four corners of column j's slanted header strip with the band's top
    // at y: top-left, top-right, bottom-right, bottom-left.
    std::array<Point, 4> ColumnHeaderPolygon(int column, int anchorX, int anchorY) const;
    // The slant of the column headers in tenths of a degree (900: upright).
    int HeaderAngle() const;
    // Normal, bold, slanted normal and slanted bold.
    std::array<DcFont, 4> Fonts() const;
    // Paints the matrix over the rectangle to clear; with a view its current
    // cell is marked and its headers stay where the view's anchor says.
    void Draw(DrawContext &dc, const Rect &clear, const ViewState *view = nullptr) const;
    // The extent grown by 25 units (26 at the bottom).
    Rect GetBoundRect() const;
    // The logical length of device pixels (at least 1).
    static int PixelsToLength(const DrawContext &dc, int pixels);

    // ---- Image map (CMatObjMap.cpp) ------------------------------------------

    // As a diagram's: one area per row ("rect", its header cell) and per
    // column ("poly", its slanted strip), in element-list order.
    using LinkTextFn = std::function<QString(const QString &linkTemplate, CObj *element)>;
    void WriteHtmlMapArea(bool attrMode, const Rect &model, const Rect &picture,
                          QStringList &shapes, QStringList &coords, QStringList &links,
                          const LinkTextFn &linkText = {}) const;

    // ---- Validators of the lengths (CMatObjValidate.cpp) ----------------------

    // The rule of a length attribute (1088 to 1092) for a value in the
    // display unit of `obj` (a matrix, or a matrix type whose defaults stand
    // for the matrix's values). False with the message when refused; true for
    // any other attribute.
    static bool ValidateLength(const SerialObject *obj, int32_t atrId, const Variant &value,
                               QString *message);

    // ---- Set-up from the new-diagram wizard (CMatObjWizard.cpp) ---------------

    // Types, filters, texts and name flags from the wizard's matrix page; the
    // rows and columns from their sources, each a new symbol.
    void InitFromWizard(const MatrixWizardChoices &choices);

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
    int32_t m_startFirstCol = 0;  // 1088
    int32_t m_heightFirstRow = 0; // 1089
    int32_t m_rowHeight = 0;      // 1090
    int32_t m_widthFirstCol = 0;  // 1091
    int32_t m_colWidth = 0;       // 1092
    QString m_refText;            // 1093
    QString m_refByText;          // 1094
    Variant m_selValue;           // 1099

private:
    void serializeRecord(Archive &ar, bool versioned);
    void resolveRefs();
    void clampLengths();

    CObjType *m_rowType = nullptr;      // 1096
    CObjType *m_colType = nullptr;      // 1095
    CObjType *m_relType = nullptr;      // 1097
    CAtrType *m_selAtr = nullptr;       // 1098
    CAtrType *m_showAtr = nullptr;      // 1100
    int32_t m_ids[5] = {0, 0, 0, 0, 0}; // row, column, relation, selection, show: as read
};
