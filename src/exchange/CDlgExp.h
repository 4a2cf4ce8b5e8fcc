#pragma once

#include <CDlgGen.h>

#include <QString>

#include <memory>
#include <vector>

class CCheckListBoxNot;
class CDlgFileSpecList;
class CObj;
class CObjType;
class CProjDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Export/Import": the one dialog through which the user exports a project's
// data or imports external data. It offers the formats of the direction, a
// scope, the folder, file and specification a format needs, and for database
// imports the types to read; OK checks the fields and runs the format's
// worker. Each project keeps one, so its choices last from run to run.
class CDlgExp : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 139,
        CmdImport = 33158,
        CmdExport = 33159
    };
    // Control ids.
    enum : int {
        IdFormats = 1019,
        IdP1Label = 1206,
        IdP1Edit = 1020,
        IdP1Browse = 1207,
        IdP2Label = 1204,
        IdP2Edit = 1018,
        IdP2Browse = 1016,
        IdP3Label = 1097,
        IdP3Edit = 1023,
        IdP3Browse = 1021,
        IdP4Label = 1096,
        IdSites = 1358,
        IdGenerateHtml = 1212,
        IdGenerateXml = 1214,
        IdScopeAll = 1041,
        IdScopeList = 1042,
        IdScopeSelected = 1043,
        IdTypes = 1030,
        IdSelectAll = 1115,
        IdDeselectAll = 1120,
        IdTotal = 1000,
    };

    explicit CDlgExp(QWidget *parent = nullptr);
    ~CDlgExp() override;

    // One run for command 33158 or 33159 on the project, with the selected
    // object of an export: initialises the dialog afresh and runs it
    // modally. Answers the modal result.
    int Run(CProjDoc *doc, int command, CObj *selected);

    // The format kind of the chosen entry (2, 4, 12 or 6).
    int formatKind() const;
    bool isImport() const { return m_nCmd == CmdImport; }

    // Handlers, as the controls call them.
    void OnFormatChange(int index);
    void OnBrowseLocation();
    void OnBrowseFile();
    void OnFileSpec();
    void OnSelectAll();
    void OnDeselectAll();
    void OnGenerateHtml();
    void OnGenerateXml();
    void OnOK();

    // Data exchange: loads the controls from the fields, or (save) reads
    // them back. False when reading fails.
    bool UpdateData(bool save);

    // The fields.
    int m_nScope = 0;
    int m_bXml = 0;
    int m_nSiteListKind = -1;
    QString m_strSrcFolder, m_strSrcFile, m_strTgtFolder, m_strTgtFile;
    QString m_strSrcPath, m_strTgtPath;
    int m_nCmd = CmdExport;
    int m_nFormat = 0;
    std::vector<CObjType *> m_lstTypePtrs;
    CProjDoc *m_pDoc = nullptr;
    CObj *m_pSelObj = nullptr;
    std::vector<CObj *> m_lstSites;
    int m_nSiteSel = -1;

    CCheckListBoxNot *typeList() const { return m_lstTypes; }
    QComboBox *formatBox() const { return m_formats; }

protected:
    bool OnInitDialog() override;

private:
    void buildControls();
    void FillFormats();
    void ApplyFormatDefaults(int kind);
    void UpdateOptions();
    void FillObjectTypes(int command);
    void fillSiteBox();
    void setGenerate(int xml);
    bool hasListView() const;
    // The rows of the project's list view when the scope asks for them.
    std::vector<CObj *> listRows() const;
    bool selectionIsDictObj() const;
    void runExport(int kind);
    void runXpdlExport();
    void runImport(int kind);
    void runSiteExport(); // in CDlgExpSite.cpp
    QString &folderOfDirection() { return isImport() ? m_strSrcFolder : m_strTgtFolder; }
    QString &fileOfDirection() { return isImport() ? m_strSrcFile : m_strTgtFile; }

    CCheckListBoxNot *m_lstTypes = nullptr;
    QComboBox *m_formats = nullptr;
    QLabel *m_labels[4] = {};
    QLineEdit *m_edits[3] = {};
    QPushButton *m_browse[3] = {};
    QComboBox *m_sites = nullptr;
    QRadioButton *m_generate[2] = {};
    QRadioButton *m_scopes[3] = {};
    QPushButton *m_selectAll = nullptr;
    QPushButton *m_deselectAll = nullptr;
    QLabel *m_total = nullptr;
    bool m_baseInitDone = false;
    std::unique_ptr<CDlgFileSpecList> m_pDlgSpecList; // owned
};
