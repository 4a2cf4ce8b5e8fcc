#pragma once

#include <CDlgGen.h>

#include <QString>

class CProjDoc;
class CRelListCtrl;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;
struct SelObjRequest;

// The select-or-create object dialog (template 189): the user picks an
// existing object of the project from a list of those that qualify, or types
// the name of a new one. It works on a request (what qualifies, the mode)
// and leaves its answer there when it ends with OK.
class CDlgSelObj : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 189,
        IdList = 1033,
        IdName = 1031,
        IdReplace = 1165,
        IdExisting = 1161,
        IdNameLabel = 1162,
        IdExplain1 = 1163,
        IdExplain2 = 1164,
    };

    CDlgSelObj(CProjDoc *doc, SelObjRequest &request, QWidget *parent = nullptr);

    CRelListCtrl *list() const { return m_list; }
    QLineEdit *nameEdit() const { return m_name; }
    QCheckBox *replaceBox() const { return m_replace; }
    QLabel *explanation() const { return m_explain2; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    bool isOkEnabled() const;

    // OK: the answer goes to the request, or the dialog stays (an empty
    // name, nothing picked, or Cancel to the question about a name that an
    // object already has).
    void accept() override;

    // Runs the dialog for a request; false when cancelled.
    static bool Ask(CProjDoc *doc, SelObjRequest &request, QWidget *parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    void onItemPicked(QTreeWidgetItem *item);
    void onNameEdited(const QString &text);
    void updateOk();
    QString typeName() const;

    CProjDoc *m_doc; // not owned
    SelObjRequest &m_request;
    CRelListCtrl *m_list;
    QLineEdit *m_name;
    QCheckBox *m_replace;
    QLabel *m_existing;
    QLabel *m_explain1;
    QLabel *m_explain2;
    QDialogButtonBox *m_buttons;
    QString m_lastPicked;
    bool m_typing = false;         // the name is selecting a row
    bool m_selectionTyped = false; // the selected row is the name's match
};
