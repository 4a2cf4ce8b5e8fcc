#pragma once

#include "CDictPPg.h"

#include <cstdint>
#include <functional>
#include <vector>

class CDictEdit;
class CMatObj;
class CProjDoc;
class CPropVw2;
class QCheckBox;
class QComboBox;
class Variant;

// "Graphic" of a matrix: its units, the sizes of its first and other
// columns and rows, the relation type it shows, the filter of its objects
// (an attribute that must equal a value), the attribute shown in the cells,
// the default texts of its cells and whether the name column and the name
// row are shown. Every change is stored at once in an undo step of its own.
class CPropPageGrm : public CDictPPg
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 1540,
        IdUnits = 1183,
        IdWidthFirstCol = 1245,
        IdColWidth = 1247,
        IdHeightFirstRow = 1246,
        IdRowHeight = 1248,
        IdStartFirstCol = 1243,
        IdRelType = 1236,
        IdSelAtr = 1238,
        IdSelValue = 1001,
        IdShowAtr = 1241,
        IdRefText = 1209,
        IdRefByText = 1210,
        IdShowNameCol = 1002,
        IdShowNameRow = 1005,
        IdSave = 1,
        IdCancel = 2,
    };
    enum : uint32_t {
        NameColumnBit = 0x1,
        NameRowBit = 0x2
    };

    explicit CPropPageGrm(CPropVw2 *view, QWidget *parent = nullptr);

    CMatObj *matrix() const { return m_pMatrix; }
    CDictEdit *edit(int id) const;
    QComboBox *combo(int id) const;
    QCheckBox *check(int id) const;

    void OnSetActive() override;
    // Loads the controls from the matrix, or checks them (false when a
    // field refuses its text).
    bool UpdateData(bool save) override;

    // Stores one change in an undo step of its own; nothing on a read-only
    // or busy document, and a refused check of the page leaves nothing.
    void CommitChange(const std::function<bool(CProjDoc *, CMatObj *)> &store);

private:
    struct Field
    {
        int id;
        int32_t atrId;
    };
    void storeEdit(const Field &field);
    void storeCombo(const Field &field);
    void storeCheck(uint32_t bit, bool on);
    void fillCombos();
    bool setAtr(CProjDoc *doc, int32_t atrId, const Variant &value);

    CPropVw2 *m_view;             // not owned
    CMatObj *m_pMatrix = nullptr; // not owned
    std::vector<Field> m_edits;
    std::vector<Field> m_combos;
    bool m_loading = false;
};
