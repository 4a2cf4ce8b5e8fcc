#pragma once

#include <CDlgGen.h>

class CAtrType;
class CDlgObjAtr;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Attribute details": one attribute of the objects-with-attributes dialog.
// A user-defined attribute's names, code, sequence number and length are
// edited; of any other only "Show in lists to user?" changes. Data type,
// list kind and precision are shown, never changed.
class CDlgAtrDetails : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 185,
        IdName = 1000,
        IdLongName = 1002,
        IdCode = 1001,
        IdValues = 1145,
        IdDataType = 1146,
        IdLength = 1147,
        IdPrecision = 1148,
        IdAttValDetails = 1150,
        IdShowInLists = 1151,
        IdLovType = 1152,
        IdSeqNr = 1155,
        IdShortName = 1209,
    };

    CDlgAtrDetails(CAtrType *atr, CDlgObjAtr *owner, QWidget *parent = nullptr);

    QLineEdit *field(int id) const;
    QComboBox *dataTypeCombo() const { return m_dataType; }
    QComboBox *lovTypeCombo() const { return m_lovType; }
    QCheckBox *showInLists() const { return m_show; }
    QListWidget *values() const { return m_values; }

    // Takes the fields back into the attribute; false (with the field's
    // message shown and the field focused) when one is refused.
    bool SaveData();
    void OnAttValDetails();
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void LoadData();
    bool refuse(QWidget *field);

    CAtrType *m_atr;
    CDlgObjAtr *m_owner;
    QComboBox *m_dataType; // owned: child
    QComboBox *m_lovType;  // owned: child
    QCheckBox *m_show;     // owned: child
    QListWidget *m_values; // owned: child
};
