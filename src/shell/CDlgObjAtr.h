#pragma once

#include <CDlgGen.h>
#include <UserAtrChanges.h>

#include <functional>
#include <vector>

class CAtrType;
class CObjType;
class CProjDoc;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Objects with attributes": the user picks a type, sees its attributes and
// adds, changes and deletes the user-defined ones. The changes are collected
// per type and reach the dictionary in one step, on OK or when the user keeps
// them on choosing another type; the user's copy of the dictionary is saved
// at OK when anything was applied.
class CDlgObjAtr : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 184,
        IdCode = 1000,
        IdShortCode = 1001,
        IdSourceName = 1002,
        IdTargetName = 1003,
        IdType = 1142,
        IdList = 1143,
        IdDetails = 1144,
        IdSourceType = 1145,
        IdTargetType = 1146,
        IdNew = 1147,
        IdDelete = 1148,
        IdNote = 1260,
        NoteString = 8240,
    };
    enum Mode : int {
        ModeNone = 0,
        ModeNew = 1,
        ModeDetails = 2
    };

    // openDocs: the projects whose objects follow the changes; saveOptions
    // saves the user's copy of the dictionary (and tells the user when that
    // failed).
    CDlgObjAtr(std::vector<CProjDoc *> openDocs, std::function<bool()> saveOptions,
               QWidget *parent = nullptr);
    ~CDlgObjAtr() override;

    void FillTypeCombo();
    // Shows the type (none: the one chosen in the combo).
    void SelectType(CObjType *type);
    void OnNew();
    void OnDetails();
    void OnDelete();
    void OnSelChangeType();
    void ApplyChanges();
    void DiscardChanges();

    // Whether no listed attribute but the one being edited has its number.
    bool IsSeqNrFree(const CAtrType *atr) const;
    // Whether no listed attribute but the one being edited, and no pointer
    // attribute of the type, has its code (case matters).
    bool IsCodeFree(const CAtrType *atr) const;

    CObjType *type() const { return m_type; }
    bool isModified() const { return m_bModified; }
    bool isApplied() const { return m_bApplied; }
    QComboBox *typeCombo() const { return m_types; }
    QListWidget *list() const { return m_list; }
    QPushButton *button(int id) const;
    // The attribute a row of the list stands for.
    CAtrType *atrAt(int row) const;
    int selectedRow() const;

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void selectionChanged();
    void showTypeFields();
    void addRow(CAtrType *atr);
    std::vector<const CAtrType *> listedAtrs() const;
    // The row of the attribute in the list is replaced by another.
    void replaceAtr(int row, CAtrType *atr);

    std::vector<CProjDoc *> m_openDocs;
    std::function<bool()> m_saveOptions;
    CObjType *m_type = nullptr;
    UserAtrChanges m_changes;
    std::vector<CAtrType *> m_rows; // the list's attributes, in row order
    bool m_bModified = false;
    bool m_bApplied = false;
    bool m_bNoAddDelete = true;
    int m_nMode = ModeNone;

    QComboBox *m_types;        // owned: child
    QListWidget *m_list;       // owned: child
    QLineEdit *m_code;         // owned: child
    QLineEdit *m_shortCode;    // owned: child
    QLineEdit *m_sourceName;   // owned: child
    QLineEdit *m_targetName;   // owned: child
    QPushButton *m_details;    // owned: child
    QPushButton *m_sourceType; // owned: child
    QPushButton *m_targetType; // owned: child
    QPushButton *m_new;        // owned: child
    QPushButton *m_delete;     // owned: child
};
