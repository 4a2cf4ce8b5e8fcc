#pragma once

#include "CNewDiagWizPage.h"
#include "MatrixWizardChoices.h"

class CAtrType;
class CDictRelType;
class CDictVwObj;
class CObjType;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The matrix page: where the rows (vertical) and the columns (horizontal)
// come from and of which types, the relation type and the cell filter, the
// default cell texts and whether the headers show names.
class CNewDiagWiz6 : public CNewDiagWizPage
{
    Q_OBJECT

public:
    enum : int {
        DialogId = 200
    };

    // listObjects: the objects of the project's object list, in its order
    // (none: "Objects in ListView" is not offered).
    CNewDiagWiz6(CProjDoc *doc, CNewDiagWiz1 *first, std::vector<CObj *> listObjects,
                 QWidget *parent = nullptr);

    void initializePage() override;

    // What the page chose, for the new matrix.
    MatrixWizardChoices choices() const;

    QComboBox *rowTypeCombo() const { return m_rowType; }
    QComboBox *colTypeCombo() const { return m_colType; }
    QComboBox *relTypeCombo() const { return m_relType; }
    QComboBox *selAtrCombo() const { return m_selAtr; }
    QComboBox *showAtrCombo() const { return m_showAtr; }
    QLineEdit *refEdit() const { return m_refText; }
    // Chooses the entry of a combo whose item names that id, as a user does.
    static bool choose(QComboBox *combo, int32_t id);

protected:
    bool checkPage() override;

private:
    void fillRowTypes();
    void fillColTypes();
    void fillDiagrams(QComboBox *combo, const CObjType *type);
    void fillRelTypes();
    void fillAttributes();
    bool typeOffered(const CObjType *type, int source, const CDictVwObj *diagram) const;
    void refill(bool rowChanged, bool colChanged, bool relChanged);
    static int32_t currentId(const QComboBox *combo);
    CObjType *rowType() const;
    CObjType *colType() const;
    CDictRelType *relType() const;
    const CObjType *atrOwner() const;
    CAtrType *atrOf(const QComboBox *combo) const;
    CDictVwObj *diagramOf(const QComboBox *combo) const;

    std::vector<CObj *> m_listObjects;
    bool m_applyInitial = true;
    bool m_hasDiagrams = false;

    QButtonGroup *m_rowSource;
    QButtonGroup *m_colSource;
    QComboBox *m_rowType;    // 1226
    QComboBox *m_rowDiagram; // 1227
    QComboBox *m_colType;    // 1235
    QComboBox *m_colDiagram; // 1228
    QComboBox *m_relType;    // 1236
    QComboBox *m_selAtr;     // 1238
    QComboBox *m_showAtr;    // 1241
    QLineEdit *m_selValue;   // 1000
    QLineEdit *m_refText;    // 1209
    QLineEdit *m_refByText;  // 1210
    QCheckBox *m_colNames;   // 1002
    QCheckBox *m_rowNames;   // 1001
};
