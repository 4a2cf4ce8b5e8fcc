#pragma once

#include "HtmlPalettePage.h"
#include "HtmlTablePageFields.h"

class CDiagDropSource;

// The table page of the HTML properties palette: rows and columns (shown
// only), border, colours, width and height with their units, cell padding
// and spacing, alignment and background picture of the table selected as
// an object. Each field the user leaves writes its value into the page as
// one undo step; a value left as it was writes nothing.
class HtmlTablePage : public HtmlPalettePage
{
    Q_OBJECT

public:
    enum : int {
        IDD = 1545,
        IdSetBorderColor = 1308,
        IdSetBgColor = 1309,
        IdBrowseBackground = 1291,
        IdDragBackground = 1292,
    };

    explicit HtmlTablePage(QWidget *parent = nullptr);

    QString caption() const override;
    CDiagDropSource *dropSource() const { return m_dropSource; }

protected:
    void load(const HtmlElement &element) override;
    bool write(QWidget *field, const QString &value, QString *errorMessage) override;
    void paintEvent(QPaintEvent *event) override;

private:
    HtmlTablePageFields::Values m_shown;
    CDiagDropSource *m_dropSource; // a child
};
