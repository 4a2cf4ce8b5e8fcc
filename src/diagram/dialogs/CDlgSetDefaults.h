#pragma once

#include <CDlgGen.h>

#include <cstdint>
#include <vector>

class CCheckListBoxNot;
class CDiagRel;

// "Set Defaults" (template 224): which of a symbol's own layout values go
// back to its layout template's. Without a symbol (a type's defaults) every
// candidate is offered.
class CDlgSetDefaults : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 224,
        IdList = 1395,
        IdSelectAll = 1115,
        IdDeselectAll = 1116
    };

    explicit CDlgSetDefaults(QWidget *parent = nullptr);

    CDiagRel *m_pSymbol = nullptr; // not owned; set before the dialog runs
    // After OK: the ids of the checked attributes, in list order.
    std::vector<int32_t> m_result;
    // Whether OK chose anything.
    bool changed() const { return !m_result.empty(); }

    CCheckListBoxNot *list() const { return m_list; }
    // The attribute id of each item, in list order.
    const std::vector<int32_t> &candidates() const { return m_candidates; }

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void checkAll(bool checked);

    CCheckListBoxNot *m_list;
    std::vector<int32_t> m_candidates;
};
