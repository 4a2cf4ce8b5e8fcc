#pragma once

#include <CDlgGen.h>

#include <QString>

class QComboBox;
class QLineEdit;

// What the Insert Table dialog asks for.
struct InsTableValues
{
    QString widthUnit = QStringLiteral("Percent");
    int border = 1;
    int cols = 2;
    int rows = 2;
    QString caption;
    QString cellSpacing = QStringLiteral("1");
    QString cellPadding = QStringLiteral("1");
    QString width; // empty: the table takes its natural width
};

// "Insert Table": a new table of rows and columns with border, spacing,
// padding, width and caption. Each use begins with the defaults; a value out
// of its range keeps the dialog open on that field.
class CDlgInsTable : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 211,
        IdRows = 1000,
        IdCols = 1001,
        IdWidth = 1002,
        IdBorder = 1003,
        IdCellPadding = 1004,
        IdCellSpacing = 1005,
        IdCaption = 1209,
        IdWidthUnit = 1301
    };

    explicit CDlgInsTable(QWidget *parent = nullptr);

    const InsTableValues &values() const { return m_values; }
    // The table's markup for the values read at OK.
    QString MakeTableHtml() const { return MakeTableHtml(m_values); }
    static QString MakeTableHtml(const InsTableValues &values);

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    bool readFields();

    InsTableValues m_values;
    QComboBox *m_unit;
    QLineEdit *m_rows;
    QLineEdit *m_cols;
    QLineEdit *m_width;
    QLineEdit *m_border;
    QLineEdit *m_padding;
    QLineEdit *m_spacing;
    QLineEdit *m_caption;
};
