#pragma once

#include <CDlgGen.h>

#include <memory>

class CLayTempl;
class CLayTemplObj;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The details of one text line of a layout template (template 1541, "LTO"):
// where it stands, what it shows and in which font. It edits a copy of the
// line and on OK writes it back, noting whether anything changed.
class CDlgLayTemplObj : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 1541,
        IdNumber = 1276,
        IdBold = 1002,
        IdItalic = 1005,
        IdUnderline = 1391,
        IdColour = 1400,
    };

    CDlgLayTemplObj(CLayTemplObj &line, const CLayTempl &templ, QWidget *parent = nullptr);
    ~CDlgLayTemplObj() override;

    bool changed() const { return m_changed; }
    QComboBox *positionCombo() const { return m_position; }
    QComboBox *sourceCombo() const { return m_source; }
    QComboBox *attributeCombo() const { return m_attribute; }

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void fillAttributes();

    CLayTemplObj &m_line;
    const CLayTempl &m_templ;
    std::unique_ptr<CLayTemplObj> m_copy;
    QLineEdit *m_number, *m_face, *m_size;
    QComboBox *m_position, *m_source, *m_attribute;
    QCheckBox *m_bold, *m_italic, *m_underline;
    QLabel *m_swatch;
    bool m_changed = false;
};
