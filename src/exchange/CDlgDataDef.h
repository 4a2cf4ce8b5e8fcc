#pragma once

#include "DbDefinition.h"

#include <CDlgGen.h>

#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Export Data definition script": the user picks a target database among the
// definition files of the application template folder, the folder and names
// of the scripts and whether drop commands are wanted; OK writes the
// create-table and create-view scripts of the exchange's tables.
class CDlgDataDef : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 177,
        Command = 33187
    };
    // Control ids.
    enum : int {
        IdChooseTables = 1001,
        IdChooseDatabase = 1002,
        IdTarget = 1003,
        IdFolder = 1004,
        IdBrowseFolder = 1005,
        IdCreTab = 1006,
        IdBrowseCreTab = 1007,
        IdCreView = 1008,
        IdBrowseCreView = 1009,
        IdDrop = 1010,
        IdInsData = 1011,
        IdBrowseInsData = 1012,
        IdDeleteFrom = 1013,
    };

    explicit CDlgDataDef(QWidget *parent = nullptr);
    ~CDlgDataDef() override;

    // The command: a dialog made, run modally and destroyed.
    static int Run(QWidget *parent);

    // Handlers, as the controls call them.
    void OnTargetSelEndOk(int index);
    void OnBrowseFolder();
    void OnBrowseCreTab();
    void OnBrowseCreView();
    void OnGenerate();

    bool UpdateData(bool save);
    QComboBox *targetList() const { return m_target; }
    const std::vector<DbDefinitionEntry> &targets() const { return m_targets; }

    QString m_creTabName, m_creViewName, m_folder, m_insDataName, m_extension;
    bool m_drop = false;
    bool m_deleteFrom = false;
    int m_choice = 0;
    int m_targetIndex = 0;

protected:
    bool OnInitDialog() override;

private:
    void FillTargetList();
    void SetScriptNames();
    QString SelectScriptFile(const QString &current);

    std::vector<DbDefinitionEntry> m_targets;
    QRadioButton *m_choices[2] = {};
    QComboBox *m_target = nullptr;
    QLineEdit *m_folderEdit = nullptr;
    QLineEdit *m_creTabEdit = nullptr;
    QLineEdit *m_creViewEdit = nullptr;
    QLineEdit *m_insDataEdit = nullptr;
    QCheckBox *m_dropCheck = nullptr;
    QCheckBox *m_deleteFromCheck = nullptr;
};
