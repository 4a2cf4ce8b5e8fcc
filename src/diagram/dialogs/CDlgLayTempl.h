#pragma once

#include <CDlgGen.h>

#include <cstdint>
#include <vector>

class CCheckListBoxNot;
class CDiagRelType;
class CDrawTech;
class CLayTempl;
class CLayTemplObj;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// The details of one layout template (template 205, "LT"): its name, number,
// look (shape, colours, line width, shadow, default size), its text lines and
// the drawing techniques it belongs to. It edits the copy it is given; OK
// writes the fields back into that copy.
class CDlgLayTempl : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 205,
        IdName = 1209,
        IdNumber = 1000,
        IdShowInLists = 1272,
        IdShadow = 1156,
        IdLineWidth = 1210,
        IdSizeX = 1001,
        IdSizeY = 1002,
        IdShape = 1162,
        IdFillColour = 1389,
        IdLineColour = 1387,
        IdLines = 1269,
        IdLineNew = 1264,
        IdLineDetails = 1265,
        IdLineDelete = 1266,
        IdTechniques = 1401,
        IdPreview = 1378,
        NumberMin = 2001,
        NumberMax = 99999,
    };

    CDlgLayTempl(CLayTempl &templ, QWidget *parent = nullptr);

    // Set by the list before the dialog runs.
    CDiagRelType *m_pType = nullptr;     // not owned
    CDrawTech *m_pDrawTech = nullptr;    // not owned
    QString m_contextText;               // names the list in a text line's caption
    std::vector<int32_t> m_otherNumbers; // numbers of the other listed templates

    // OK: the fields are checked and written back; a failed check keeps the
    // dialog open on the offending field.
    void accept() override;

    void OnNewLine();
    void OnLineDetails();
    void OnDeleteLine();
    void OnChangeShape();

protected:
    bool OnInitDialog() override;

private:
    bool isLineTemplate() const;
    int unit() const;
    void fillLines();
    void updateButtons();
    bool editLine(CLayTemplObj &line);
    void paintSwatches();

    CLayTempl &m_templ;
    QLineEdit *m_name, *m_number, *m_width, *m_sizeX, *m_sizeY;
    QCheckBox *m_showInLists, *m_shadow;
    QListWidget *m_lines;
    QPushButton *m_lineNew, *m_lineDetails, *m_lineDelete;
    CCheckListBoxNot *m_techniques;
    std::vector<CDrawTech *> m_techRows; // not owned
    QWidget *m_preview;
    QLabel *m_fillSwatch, *m_lineSwatch;
};
