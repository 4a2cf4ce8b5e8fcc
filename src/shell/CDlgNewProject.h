#pragma once

#include <CDlgGen.h>

#include <QString>

class QLineEdit;
class QPushButton;

// The "New project" dialog of File New: a folder and a short name; the project
// is made in a folder of its own, folder/name/name.prj. The dialog only checks
// the two values; the caller creates the project from projectPath().
//
// The default name is numbered from the application's new-project counter:
// initialising raises it, Cancel lowers it again, so that a cancelled dialog
// uses up no number.
class CDlgNewProject : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 166,
        IdFolder = 1044,
        IdName = 1045,
        IdBrowse = 1046
    };

    // counter: the application's new-project counter (not owned; it must
    // outlive the dialog); projectsFolder: the folder proposed.
    CDlgNewProject(int *counter, const QString &projectsFolder, QWidget *parent = nullptr);
    ~CDlgNewProject() override;

    // Whether a short name may name a folder and a file: not empty, and
    // without "\", "/", "." or NUL (which would nest folders, climb out of
    // the folder or cut the name short).
    static bool IsAllowedName(const QString &name);

    // The folder and short name as the fields hold them, and after OK the
    // project file's path.
    QString folder() const { return m_folder; }
    QString shortName() const { return m_name; }
    QString projectPath() const { return m_projectPath; }

    // Folder := the projects folder; the counter is raised and the short name
    // becomes "Project<counter>".
    bool OnInitDialog() override;
    // The folder picker, preselecting the folder field; a chosen folder
    // replaces the field.
    void OnBrowse();
    // Takes the fields and checks them; false with a message box and the focus
    // on the field at fault (the dialog stays open). True sets projectPath.
    bool CheckInput();
    // OK closes the dialog when the input passes.
    void OnOK();
    // Cancel takes back the counter's raise.
    void OnCancel();
    void reject() override { OnCancel(); }

    QLineEdit *folderEdit() const { return m_folderEdit; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QPushButton *browseButton() const { return m_browse; }

private:
    int *m_counter;
    QString m_projectsFolder;
    QString m_folder;
    QString m_name;
    QString m_projectPath;
    bool m_raised = false; // the counter was raised and not lowered yet
    QLineEdit *m_folderEdit;
    QLineEdit *m_nameEdit;
    QPushButton *m_browse;
};
