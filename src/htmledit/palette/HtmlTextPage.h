#pragma once

#include "HtmlPalettePage.h"
#include "HtmlTextPageFields.h"

class CDiagDropSource;

// The text page of the HTML properties palette, shown for a caret or
// selected text: the link around the selection (name, address, target
// frame), the class of the element that styles it, and the table cell and
// row that hold it (size, alignment, colours, background picture). Each
// field the user leaves writes its value into the page as one undo step; a
// value left as it was writes nothing. "Copy to..." copies the cell's or
// row's properties to other cells.
class HtmlTextPage : public HtmlPalettePage
{
    Q_OBJECT

public:
    enum : int {
        IDD = 1543,
        IdCopyTo = 1319,
        IdSetBorderColor = 1308,
        IdSetBgColor = 1309,
        IdBrowseLink = 1299,
        IdDragLink = 1300,
        IdBrowseBgImage = 1291,
        IdDragBgImage = 1292,
        IdCssFrom = 1325,
        IdWidthLabel = 1312,
    };

    explicit HtmlTextPage(QWidget *parent = nullptr);

    QString caption() const override;
    // Refills the class list from the document's style sheets.
    void InitComboos();
    // Opens Copy HTML Properties for the cell or row of the selection.
    void OnCopyTo();

    CDiagDropSource *dropSource() const { return m_dropSource; }

protected:
    void load(const HtmlElement &element) override;
    bool write(QWidget *field, const QString &value, QString *errorMessage) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void EnableFields(bool hideLink, bool inRow, bool inCell);
    // The view's selection, when it lies in the page's document.
    bool selectionHere(HtmlEditSelection *selection) const;

    HtmlTextPageFields::Shown m_shown;
    QString m_classesOf;           // the document the class list was filled from
    CDiagDropSource *m_dropSource; // a child
};
