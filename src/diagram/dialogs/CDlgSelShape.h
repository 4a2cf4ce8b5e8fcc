#pragma once

#include <CDlgGen.h>

#include <vector>

class CDiagRelType;
class CDrawTech;
class QComboBox;
class QDialogButtonBox;
class QListWidget;
class SerialObject;

// The shape picker (template 222, "Select Shape"): the rectangle shapes, or
// for a line symbol type the line styles, that the symbol type may use, each
// with its picture, filtered by a drawing technique chosen in the combo box.
class CDlgSelShape : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 222,
        IdList = 1385,
        IdTechnique = 1386
    };

    explicit CDlgSelShape(QWidget *parent = nullptr);

    // Set before the dialog runs. The preset is the symbol's current shape (a
    // CSymRect or a CSymLine), or null; a null technique offers every shape.
    CDiagRelType *m_pType = nullptr;   // not owned
    SerialObject *m_pPreset = nullptr; // not owned
    CDrawTech *m_pDrawTech = nullptr;  // not owned
    // After OK: the chosen shape (it starts as the preset).
    SerialObject *m_pResult = nullptr; // not owned

    // The offered shapes, in list order.
    const std::vector<SerialObject *> &shapes() const { return m_shapes; }
    QListWidget *list() const { return m_list; }
    QComboBox *techniqueCombo() const { return m_combo; }

    // OK without a selected shape says so and stays.
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    bool isLineType() const;
    void fill();

    QComboBox *m_combo;
    QListWidget *m_list;
    QDialogButtonBox *m_buttons;
    std::vector<SerialObject *> m_shapes;
};
