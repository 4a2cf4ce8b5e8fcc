#pragma once

#include <CDlgGen.h>

#include <QString>

class CProjDoc;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "New site": the name of a new site and its root folder. With "Create new
// site root-folder" set, the root is a new folder inside the chosen one, made
// on OK with the three folders of generated output ("html_gen", "xml_gen",
// "img_gen"); cleared, the chosen folder itself is the root.
//
// The caller sets the site name, folder, new folder name and show flag, runs
// the dialog with Run(), and on OK reads the site name and siteFolder().
class CDlgNewSite : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 1542
    };

    // doc: the project the site is for (not owned; may be null). newFolderName
    // empty: the site's name.
    CDlgNewSite(CProjDoc *doc, const QString &siteName, const QString &folder, bool show,
                const QString &newFolderName = QString(), QWidget *parent = nullptr);
    ~CDlgNewSite() override;

    // Initialises the dialog; with show set runs it modally, else ends at once
    // with OK on the caller's values (the folders made as OK makes them).
    int Run();

    // The whole prompt for a new site object, for the project document's hook:
    // siteName and folder come in as the defaults (the type's next default
    // name, the document's last site folder) and go out as the chosen name and
    // the site's root. With show clear nothing is asked. False when cancelled.
    static bool AskNewSite(CProjDoc *doc, bool show, QString *siteName, QString *folder);

    // Makes root and its three output folders where missing. False at the
    // first that cannot be made, reported with "Can't create folder %1!"; the
    // rest are not attempted.
    static bool CreateSiteFolders(const QString &root);
    // The output folders below a site's root, in the order of their kinds
    // (1 HTML pages, 2 XML documents, 3 pictures).
    static const char *const GenFolderNames[3];

    // The fields.
    QString m_siteName;
    bool m_create = true;
    QString m_folder;
    QString m_newFolderName;
    bool m_show = true;
    CProjDoc *document() const { return m_doc; }
    // The root of the new site once OK was given.
    QString siteFolder() const { return m_siteFolder; }

    // The check box's toggle: labels and enabling follow the create flag.
    void OnCreateToggled(bool create);
    void OnBrowse();
    // Takes the controls into the fields and checks them in order; false after
    // a numbered message, with the focus on the field at fault.
    bool CheckInput();
    // The checks, then the site folder and, with the create flag, its folders.
    // A folder that cannot be made keeps the dialog open.
    void OnOK();
    // A site needs no person: what the dialog proposes makes a sound site.
    bool finishesUnattended() const override { return true; }
    bool FinishUnattended() override;

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QCheckBox *createCheck() const { return m_createCheck; }
    QLineEdit *folderEdit() const { return m_folderEdit; }
    QLineEdit *newFolderEdit() const { return m_newFolderEdit; }
    QLabel *folderLabel() const { return m_folderLabel; }

protected:
    bool OnInitDialog() override;

private:
    bool finish();
    void showFields();

    CProjDoc *m_doc;
    QString m_siteFolder;
    QLineEdit *m_nameEdit;
    QCheckBox *m_createCheck;
    QLabel *m_folderLabel;
    QLineEdit *m_folderEdit;
    QPushButton *m_browse;
    QLineEdit *m_newFolderEdit;
};
