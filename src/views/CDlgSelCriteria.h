#pragma once

#include "SelCriteria.h"

#include <CDlgGen.h>

class CCheckListBoxNot;
class CProjDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

// "Criteria for selection of existing objects" (template 158): the search
// text with its options, and in advanced mode the object types, their flag
// values and the date and id ranges. Each project keeps one for its life, so
// the criteria stay from one run to the next.
class CDlgSelCriteria : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 158,
        IdSearch = 1031,
        IdAttribute = 1414,
        IdMatchCase = 1196,
        IdNegative = 1422,
        IdAdvanced = 3,
        IdTypes = 1030,
        IdFlags = 1160,
        IdSelectAll = 1115,
        IdDeselectAll = 1116,
        IdCreatedFrom = 1000, // to 1007: the range edits
    };
    // The type whose text attributes the combo box offers.
    static constexpr int32_t SiteTypeId = 142;

    explicit CDlgSelCriteria(QWidget *parent = nullptr);

    void setDocument(CProjDoc *doc) { m_doc = doc; }
    SelCriteria &criteria() { return m_criteria; }
    const SelCriteria &criteria() const { return m_criteria; }
    bool MatchesCriteria(const CObj *obj, bool skipText) const
    {
        return m_criteria.Matches(obj, skipText, m_doc);
    }

    // Runs the dialog; on OK the controls' values become the criteria.
    // False when cancelled.
    bool Run();
    // The advanced/easy button.
    void ToggleMode();
    // The controls' values into the criteria; false (a message shown) when
    // a date or number cannot be read.
    bool ReadControls();
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void writeControls();
    void layoutMode();
    void fillTypes();
    void fillFlags();
    void fillAttributes();

    CProjDoc *m_doc = nullptr; // not owned
    SelCriteria m_criteria;
    QLineEdit *m_search;
    QComboBox *m_attribute;
    QCheckBox *m_matchCase;
    QCheckBox *m_negative;
    QPushButton *m_advancedButton;
    QWidget *m_advancedPart;
    CCheckListBoxNot *m_types;
    CCheckListBoxNot *m_flags;
    QLineEdit *m_ranges[8];
};
