#pragma once

#include <QWizardPage>

class CDictCombo;
class CDictObj;
class CDictVwObj;
class CObjType;
class CProjDoc;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The first page of the new-diagram wizard: the diagram or matrix type, how
// the root object is obtained (new, existing or none), the name and the
// drawing technique. The type's generation kind decides which page follows.
class CNewDiagWiz1 : public QWizardPage
{
    Q_OBJECT

public:
    enum : int {
        DialogId = 169,
        HelpContext = 169
    };
    enum RootChoice : int {
        NewRoot = 0,
        ExistingRoot = 1,
        NoRoot = 2
    };
    // Wizard page ids: the generation kind's page is 1 + its kind, but for
    // kind 1 (page 2), kind 2 (page 4), kind 3 (page 3), kind 4 (page 5) and
    // kind 5 (page 6).
    static int pageOfKind(int genKind);

    CNewDiagWiz1(CProjDoc *doc, QWidget *parent = nullptr);

    // Presets, before the page is shown.
    void preset(CObjType *type, CDictObj *root, CDictVwObj *diagram, bool typeFixed,
                const QString &name);

    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;
    bool isComplete() const override { return true; }

    CObjType *type() const { return m_type; }
    CDictObj *root() const { return m_root; }
    CDictVwObj *presetDiagram() const { return m_presetDiagram; }
    int rootChoice() const { return m_rootChoice; }
    QString name() const;
    // The name of a new root (root choice "New root"): its type's next
    // default name.
    QString newRootName() const;
    int32_t drawTechId() const { return m_drawTech; }
    int genKind() const;
    // Finish alone: a new root of a tree, generated with the defaults.
    bool finishesHere() const;
    bool isMatrixType() const;
    // The page whose Finish ended the wizard (1 to 6), 0 until then.
    int finishingPage = 0;

    // Controls, by their dialog ids, for tests and the pages that follow.
    QComboBox *typeCombo() const { return m_typeCombo; }
    CDictCombo *techCombo() const { return m_techCombo; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QPushButton *selectExistingButton() const { return m_selectExisting; }
    void setRootChoice(int choice);
    void setType(CObjType *type);
    void setRoot(CDictObj *root);

private:
    void fillTypes();
    void fillTechniques();
    void updateControls();
    void proposeName();
    void onSelectExisting();
    CObjType *rootType() const;

    CProjDoc *m_doc; // not owned
    CObjType *m_type = nullptr;
    CDictObj *m_root = nullptr;
    CDictVwObj *m_presetDiagram = nullptr;
    bool m_typeFixed = false;
    int m_rootChoice = NewRoot;
    int32_t m_drawTech = 1;
    QString m_lastProposal;
    bool m_nameRequired = false;
    bool m_initialised = false;

    QComboBox *m_typeCombo;        // 1029
    QLineEdit *m_nameEdit;         // 1050
    QButtonGroup *m_rootGroup;     // 1063-1065
    QPushButton *m_selectExisting; // 1067
    QLabel *m_rootLabel;           // 1048
    QLabel *m_selectedLabel;       // 1066
    QLabel *m_techLabel;           // 1390
    CDictCombo *m_techCombo;       // 1190
};
