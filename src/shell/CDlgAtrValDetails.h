#pragma once

#include <CDlgGen.h>

class CAtrTypeVal;
class QCheckBox;

// "Attribute value details": one value of an attribute's list, shown; only
// "Show in lists to user?" changes.
class CDlgAtrValDetails : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 186,
        IdInternal = 1000,
        IdDescription = 1001,
        IdExternal = 1002,
        IdShowInLists = 1154,
    };

    explicit CDlgAtrValDetails(CAtrTypeVal *value, QWidget *parent = nullptr);

    QCheckBox *showInLists() const { return m_show; }
    void accept() override;

private:
    CAtrTypeVal *m_value;
    QCheckBox *m_show; // owned: child
};
