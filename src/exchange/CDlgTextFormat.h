#pragma once

#include "ExchangeColumn.h"

#include <CDlgGen.h>

#include <vector>

class CDlgExp;
class CIEFileSpec;
class CObjType;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "Text import/export formats": edits one file specification: its general
// layout, the object type it carries and its columns one at a time, with a
// live sample of the result (the source file's first records for an import,
// the project's first objects for an export). The list of specifications
// runs it; the export/import dialog above that tells the direction, the
// project and the source file.
class CDlgTextFormat : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 179
    };

    // spec: the specification edited (not owned); exchange: the export/import
    // dialog (may be null: an export without a project).
    CDlgTextFormat(CIEFileSpec *spec, CDlgExp *exchange, QWidget *parent = nullptr);
    ~CDlgTextFormat() override;

    CIEFileSpec *spec() const { return m_spec; }
    int currentColumn() const { return m_current; }
    const std::vector<ExchangeColumn> &candidates() const { return m_candidates; }

    // The column part's actions, as its controls call them.
    void SelectObjectType(int index);
    void SelectColumn(int index);
    // index 0 is "NotUsed", then the candidates in order.
    void ChangeAttribute(int index);
    void DeleteColumn();
    void InsertColumn(bool right);
    void RefreshSample();
    // Saves the controls into the specification; false (and the dialog stays)
    // when a check fails.
    bool SaveControls();

    // Controls a test works.
    QLineEdit *lengthEdit() const { return m_length; }
    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *typeBox() const { return m_types; }
    QComboBox *fileTypeBox() const { return m_fileType; }
    QComboBox *attributeBox() const { return m_attribute; }
    QTableWidget *sample() const { return m_sample; }
    void setVariableLayout(bool variable);

    // OK: the controls are saved and checked; the dialog stays open when a
    // check fails.
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void buildControls();
    void InitControls();
    void loadGeneral();
    void rebuildSampleColumns();
    void ShowColumn();
    void saveGeneral();
    void saveColumn();
    void setSampleCell(int row, int column, const QString &text);
    int commandOfDirection() const;
    bool isImport() const;
    void sampleFromFile(const QString &mask);
    void sampleFromProject(const QString &mask);

    CIEFileSpec *m_spec; // not owned
    CDlgExp *m_exchange; // not owned
    int m_current = 0;
    std::vector<ExchangeColumn> m_candidates;
    std::vector<CObjType *> m_typeList;
    bool m_initialized = false;
    bool m_applying = false;

    QLineEdit *m_name = nullptr;
    QComboBox *m_types = nullptr;
    QRadioButton *m_fixed = nullptr;
    QRadioButton *m_variable = nullptr;
    QComboBox *m_fieldSep = nullptr;
    QComboBox *m_textSep = nullptr;
    QComboBox *m_fileType = nullptr;
    QLineEdit *m_skip = nullptr;
    QComboBox *m_dateOrder = nullptr;
    QLineEdit *m_dateSep = nullptr;
    QLineEdit *m_timeSep = nullptr;
    QLineEdit *m_decimal = nullptr;
    QCheckBox *m_fourDigits = nullptr;
    QCheckBox *m_timeInDate = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_sourceDest = nullptr;
    QComboBox *m_attribute = nullptr;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_length = nullptr;
    QCheckBox *m_removeZeros = nullptr;
    QButtonGroup *m_caseGroup = nullptr;
    QButtonGroup *m_formGroup = nullptr;
    QComboBox *m_default = nullptr;
    QComboBox *m_conversion = nullptr;
    QTableWidget *m_sample = nullptr;
};
