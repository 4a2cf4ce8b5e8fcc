#pragma once

#include "CDictPPg.h"

#include <cstdint>
#include <vector>

class CDictObj;
class CDictRel;
class CDictRelType;
class CListBoxNot;
class CObj;
class CPropVw2;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class SerialObject;

// "Relations": the relations of an object, diagram or matrix in both
// directions, filtered by relation type and by the type of the object at the
// other end; two lists side by side (the relation, the other end) that select
// and scroll together, and for objects that take part in flows the products
// of the selected flow and of the other flows.
class CPropPageRel : public CDictPPg
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 191,
        IdRelations = 1167,
        IdRelTypeFilter = 1168,
        IdObjFilter = 1169,
        IdOthers = 1170,
        IdProducts = 1171,
        IdProperties = 1172,
        IdDelete = 1222,
        IdAdd = 1223,
    };
    enum FocusList : int {
        FocusRelations = 1,
        FocusOthers = 2,
        FocusProducts = 3
    };

    explicit CPropPageRel(CPropVw2 *view, QWidget *parent = nullptr);

    CListBoxNot *relationList() const { return m_rels; }
    CListBoxNot *otherList() const { return m_others; }
    QListWidget *productList() const { return m_products; }
    QComboBox *relTypeCombo() const { return m_relTypes; }
    QComboBox *objTypeCombo() const { return m_objTypes; }
    QLabel *productsLabel() const { return m_productsLabel; }
    QPushButton *button(int id) const;
    CDictRel *relationAt(int row) const;
    CObj *otherEndAt(int row) const;
    // A product line's relation; null for a header or "(none)".
    CDictRel *productRelationAt(int row) const;

    // The two filters (type ids, 0 none): the view hands over those of a
    // history entry before the element is shown again.
    int32_t relTypeFilter() const { return m_nRelTypeFilter; }
    int32_t objFilter() const { return m_nObjFilter; }
    void setFilters(int32_t relType, int32_t objType);

    void OnSetActive() override;
    bool OnKillActive() override;
    bool UpdateData(bool save) override;
    // The element goes: rows of its relations leave, rows that show it at
    // their other end say so. 1 when a row changed.
    int RemoveObject(SerialObject *obj);

    void OnProperties();
    void OnDelete();
    void OnAdd();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void fill();
    void fillRelTypeCombo();
    void fillObjTypeCombo();
    void fillRows();
    void fillProducts();
    void selectRow(int row);
    void updateButtons();
    void storeFilters();
    void onScrolled(CListBoxNot *from, int value);
    bool passes(const CDictRel *rel, const CObj *other) const;
    CDictObj *selectedFlow() const;
    CDictObj *flowOfProductLine(int row) const;
    SerialObject *selectedElement() const;

    CPropVw2 *m_view;                       // not owned
    CDictObj *m_pObj = nullptr;             // not owned
    QComboBox *m_relTypes;                  // owned: child
    QComboBox *m_objTypes;                  // owned: child
    CListBoxNot *m_rels;                    // owned: child
    CListBoxNot *m_others;                  // owned: child
    QListWidget *m_products;                // owned: child
    QLabel *m_productsLabel;                // owned: child
    std::vector<CDictRel *> m_rows;         // relation of each row
    std::vector<CObj *> m_otherEnds;        // element at the other end of each row
    std::vector<CDictRel *> m_productRows;  // null for headers and "(none)"
    std::vector<CDictObj *> m_productFlows; // the flow a product line adds to
    std::vector<CDictRelType *> m_offeredRelTypes;
    int32_t m_nRelTypeFilter = 0;
    int32_t m_nObjFilter = 0;
    int m_nFocusList = FocusRelations;
    int m_nSelFlowHeader = -1;
    int m_nOtherFlowsHeader = -1;
    SerialObject *m_pRemoving = nullptr; // an element being deleted
    bool m_bScrolling = false;
    bool m_bFilling = false;
};
