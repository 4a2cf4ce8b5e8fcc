#pragma once

#include "HtmlDocProps.h"

#include <CDlgGen.h>

#include <array>

class CHtmlEditViewZun2;
class QComboBox;
class QLineEdit;
class QPushButton;
struct HtmlSubDoc;

// "Document Properties": the title, background picture, colours and margins
// of one of the documents a view holds (the top one or a frame's). OK writes
// what changed as one undo step; a frameset's BODY fields are read-only.
class CDlgDocProperties : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 214,
        IdTitle = 1209,
        IdBgColor = 1210,
        IdTextColor = 1211,
        IdLinkColor = 1212,
        IdVLinkColor = 1213,
        IdALinkColor = 1214,
        IdBackground = 1286,
        IdSetBgColor = 1309,
        IdSetTextColor = 1320,
        IdSetLinkColor = 1321,
        IdSetVLinkColor = 1322,
        IdBrowseBackground = 1323,
        IdLeftMargin = 1324,
        IdSetALinkColor = 1325,
        IdTopMargin = 1326,
        IdRightMargin = 1327,
        IdBottomMargin = 1328,
        IdEditDocHead = 1335,
        IdFile = 1351
    };

    // `active`: the document the dialog opens on.
    CDlgDocProperties(CHtmlEditViewZun2 *view, HtmlSubDoc *active, QWidget *parent = nullptr);

    HtmlSubDoc *subDoc() const { return m_pSubDoc; }

    void OnSelchangeFile();
    void OnBrowseBackground();
    void OnEditDocHead();
    void accept() override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The fields from the document, and back.
    void readDocument();
    HtmlDocProps::Values fieldValues() const;
    // Writes what differs from the values read, as one undo step.
    void writeDocument();

    CHtmlEditViewZun2 *m_pView;
    HtmlSubDoc *m_pSubDoc;
    HtmlDocProps::Values m_read; // as last read, to see what changed
    QLineEdit *m_title;
    std::array<QLineEdit *, 10> m_body; // by HtmlDocProps::BodyAttributes
    std::array<QPushButton *, 5> m_colorButtons;
    QComboBox *m_file;
};
