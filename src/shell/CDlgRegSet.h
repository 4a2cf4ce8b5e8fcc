#pragma once

#include <CDlgGen.h>

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QToolButton;

// The folder settings dialog ("Kalvenorium Registry settings"): the
// dictionary definition, application template and projects home folders, each
// an editable combo with its history and a browse button. At start-up it finds
// the folders (CheckFolders) and is shown only when one is missing or Ctrl is
// held; from the menu it edits the template and projects folders.
class CDlgRegSet : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 228,
        IdDictCombo = 1000,
        IdProjCombo = 1001,
        IdTemplCombo = 1002,
        IdBrowseDict = 1439,
        IdBrowseProj = 1440,
        IdNote = 1441,
        IdWarning = 1442,
        IdBrowseTempl = 1443,
        // String ids of the three settings, as CheckFolderContents takes them.
        StrDirDictDef = 8283,
        StrDirProjData = 8284,
        StrDirAppTempl = 8288,
    };

    explicit CDlgRegSet(QWidget *parent = nullptr);
    ~CDlgRegSet() override;

    // Fills the four folder fields: the home folder from the module's path,
    // each other folder from its field, else its setting, else its default.
    // True when at least one of the three does not exist; the messages of
    // those are written into warning, joined by "; ".
    bool CheckFolders(QString &warning);

    // The folders of a setting for the combo's list: current (or, when it is
    // empty, the stored value) first, then the history entries 1 to 3.
    static QStringList ReadFolderHistory(const QString &entry, const QString &current);
    // Stores a value as the setting, moving the earlier values down its history.
    static void WriteFolderSetting(const QString &entry, const QString &value);
    // Writes the three settings, each only when its value is not empty.
    static void SaveFolderSettings(const QString &dictionary, const QString &templates,
                                   const QString &projects);
    // For StrDirDictDef: false with a message when the folder lacks "Obj.zun".
    static bool CheckFolderContents(int entryId, const QString &folder, QString &message);

    // The dialog's initialisation: the check (when not done yet), the combo
    // texts and lists, the note and the warning line. DoModal runs it once.
    bool OnInitDialog() override;

    // Takes over the combo texts with their checks; false (with a message box,
    // focus on the control) at the first that fails.
    bool SaveData();
    // OK: saves the settings and closes when the texts pass.
    void OnOK();
    void OnBrowseDictFolder();
    void OnBrowseTemplFolder();
    void OnBrowseProjFolder();

    // The path of the running program; the tests' may be set instead.
    void setModulePath(const QString &path) { m_modulePath = path; }

    QString m_homeFolder;
    QString m_dictFolder;
    QString m_templFolder;
    QString m_projFolder;
    QString m_warning;
    bool m_checkDone = false;
    bool m_dictChangeable = false;

    QComboBox *dictCombo() const { return m_dictCombo; }
    QComboBox *templCombo() const { return m_templCombo; }
    QComboBox *projCombo() const { return m_projCombo; }
    QToolButton *browseButton(int id) const;
    QLabel *noteLabel() const { return m_note; }
    QLabel *warningLabel() const { return m_warningLine; }

private:
    void loadControls();
    void browse(QComboBox *combo, QString &field);

    QString m_modulePath;
    QComboBox *m_dictCombo;
    QComboBox *m_templCombo;
    QComboBox *m_projCombo;
    QToolButton *m_browseDict;
    QToolButton *m_browseTempl;
    QToolButton *m_browseProj;
    QLabel *m_note;
    QLabel *m_warningLine;
};
