#pragma once

#include "ImportParams.h"

#include <CDlgGen.h>

#include <QList>

class CCheckListBoxNot;
class CDictObj;
class QCheckBox;
class QComboBox;

// The parameters of an import from one open project into another: the
// source and target projects, the object types taking part and four options.
// The application keeps one dialog for the whole run, so that its choices
// survive between uses; after OK, params() are what the difference view
// builds and executes.
class CDlgImpParam : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 1551,
        IdSource = 1001,
        IdTarget = 1002,
        IdTypes = 1003,
        IdSelectAll = 1004,
        IdDeselectAll = 1005,
        IdDeleteMissing = 1006,
        IdOnlySelected = 1007,
        IdCheckDates = 1008,
        IdCopyDates = 1009,
    };

    explicit CDlgImpParam(QWidget *parent = nullptr);

    // The open projects, in the order of their template, before each run.
    void setOpenProjects(const QList<CProjDoc *> &projects) { m_projects = projects; }
    // Runs the dialog with the remembered choices.
    int Run();
    const ImportParams &params() const { return m_params; }
    // A project is closing: it is no longer remembered.
    void forgetProject(const CProjDoc *doc);

    // The first two objects of a type with the same key in the project, the
    // earlier in *first; false when every key is unique.
    static bool FindDuplicateKey(const CProjDoc *doc, const CDictObj **first,
                                 const CDictObj **second);

    // Controls, for the tests.
    QComboBox *sourceCombo() const { return m_source; }
    QComboBox *targetCombo() const { return m_target; }
    CCheckListBoxNot *typeList() const { return m_types; }

protected:
    void accept() override;

private:
    void fillProjects();
    void fillTypeList(bool sourceChanged);
    // Completing mode checks the types the current row needs; verifying mode
    // answers false (after a message) when a checked row lacks one.
    bool checkDependencies(bool verifying);
    bool checkRow(int row, bool verifying);
    bool checkDuplicates(CProjDoc *doc);
    CProjDoc *projectAt(const QComboBox *combo) const;
    CObjType *typeAt(int row) const;

    QComboBox *m_source = nullptr;
    QComboBox *m_target = nullptr;
    CCheckListBoxNot *m_types = nullptr;
    QCheckBox *m_deleteMissing = nullptr;
    QCheckBox *m_onlySelected = nullptr;
    QCheckBox *m_checkDates = nullptr;
    QCheckBox *m_copyDates = nullptr;
    QList<CProjDoc *> m_projects; // not owned
    ImportParams m_params;
};
