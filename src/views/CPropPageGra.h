#pragma once

#include "CDictPPg.h"

#include <cstdint>

class CDiagRel;
class CDictEdit;
class CPropVw2;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SymbolView;
class Variant;

// "Graphic attributes" of one symbol on a diagram: shadow, layout template,
// shape, background and line colour, line width, and the way back to the
// template's values. Every change is stored at once, with undo, and the
// symbol is redrawn in its diagram's view.
class CPropPageGra : public CDictPPg
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 187,
        IdDiagramName = 1000,
        IdShadow = 1156,
        IdTemplate = 1157,
        IdChangeTemplate = 1158,
        IdShape = 1161,
        IdChangeShape = 1162,
        IdDiagramType = 1175,
        IdLineWidth = 1209,
        IdFillColour = 1387,
        IdFillLabel = 1388,
        IdLineColour = 1389,
        IdSetDefaults = 1394,
    };
    static constexpr const char *DefaultShapeNote = " (Default from LayoutTemplate!)";

    explicit CPropPageGra(CPropVw2 *view, QWidget *parent = nullptr);

    CDiagRel *symbol() const { return m_pSym; }
    QLineEdit *field(int id) const;
    CDictEdit *lineWidthEdit() const { return m_lineWidth; }
    QCheckBox *shadowCheck() const { return m_shadow; }
    QPushButton *button(int id) const;
    // The swatches beside the two colour buttons.
    QLabel *fillSwatch() const { return m_fillSwatch; }
    QLabel *lineSwatch() const { return m_lineSwatch; }

    // The stored line width (tenths of a point) of a width typed in points:
    // rounded half up, and nothing below -1.
    static int32_t LineWidthToStored(double points);

    void OnSetActive() override;
    bool OnKillActive() override;
    bool UpdateData(bool save) override;

    void OnShadow();
    void OnChangeTemplate();
    void OnChangeShape();
    void OnFillColour();
    void OnLineColour();
    void OnSetDefaults();
    void OnLineWidthCommitted();

private:
    bool writable() const;
    SymbolView *symbolView() const;
    int32_t propValue(int32_t atrId) const;
    // One graphic attribute through the selection's one undo step; true on a change.
    bool setGraphic(int32_t atrId, const Variant &value);
    void chooseColour(int32_t atrId);

    CPropVw2 *m_view;           // not owned
    CDiagRel *m_pSym = nullptr; // not owned
    CDictEdit *m_lineWidth;     // owned: child
    QCheckBox *m_shadow;        // owned: child
    QLabel *m_fillLabel;        // owned: child
    QLabel *m_fillSwatch;       // owned: child
    QLabel *m_lineSwatch;       // owned: child
    bool m_loading = false;
};
