#pragma once

#include "CDictPPg.h"

#include <cstdint>
#include <vector>

class CDiagObj;
class CDictButton;
class CDictCombo;
class CDictEdit;
class CPropVw2;
class QLabel;
class QPushButton;
class Variant;

// "Graphic" of a diagram: its size and units, drawing technique, grid, snap,
// page lines, rulers and three colours. Every change is stored at once,
// with undo, and the diagram's view follows.
class CPropPageGrd : public CDictPPg
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 192,
        IdWidth = 1179,
        IdHeight = 1180,
        IdUnits = 1183,
        IdShowGrid = 1184,
        IdGridLines = 1185,
        IdPageLines = 1186,
        IdRulerTop = 1187,
        IdRulerLeft = 1188,
        IdSnap = 1189,
        IdDrawTech = 1190,
        IdBackground = 1379,
        IdFirstGrid = 1380,
        IdOtherGrid = 1381,
    };

    explicit CPropPageGrd(CPropVw2 *view, QWidget *parent = nullptr);

    CDiagObj *diagram() const { return m_pDiag; }
    CDictEdit *edit(int id) const;
    CDictCombo *combo(int id) const;
    CDictButton *check(int id) const;
    QPushButton *button(int id) const;
    // The swatch beside a colour button.
    QLabel *swatch(int buttonId) const;

    void OnSetActive() override;
    bool UpdateData(bool save) override;

private:
    struct Field
    {
        int id;
        int32_t atrId;
    };
    bool writable() const;
    int32_t value(int32_t atrId) const;
    // Stores one attribute of the diagram with undo; the views follow.
    bool store(int32_t atrId, const Variant &value);
    void storeEdit(const Field &field);
    void chooseColour(const Field &field);
    void fillCombos();

    CPropVw2 *m_view;            // not owned
    CDiagObj *m_pDiag = nullptr; // not owned
    std::vector<Field> m_edits;
    std::vector<Field> m_combos;
    std::vector<Field> m_checks;
    std::vector<Field> m_colours;
    std::vector<QLabel *> m_swatches; // owned: children; one per colour
    bool m_loading = false;
};
