#pragma once

#include <CDlgGen.h>

#include <cstdint>

class CHtmlEditViewZun2;
class HtmlTreeTransaction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
struct HtmlSubDoc;
struct _xmlNode;

// "Edit HTML": the HTML of the selected element, or of one of its
// ancestors, edited as text; OK replaces the element by it as one undo step.
// The elements that frame the document and a table's parts are shown but
// cannot be replaced.
class CDlgEditHtml : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 216,
        IdHtml = 1000,
        IdUpLevel = 1330,
        IdTag = 1331
    };

    // Opens on `selected` (the program's own attribute element around it),
    // `levels` parents up. With a transaction the change becomes a step of
    // it rather than an undo step of its own.
    CDlgEditHtml(CHtmlEditViewZun2 *view, HtmlSubDoc *sub, _xmlNode *selected, int levels,
                 HtmlTreeTransaction *within = nullptr, QWidget *parent = nullptr);

    QString html() const;
    QString tag() const { return m_strTag; }

    void OnUpLevel();
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    _xmlNode *element() const;
    void show(_xmlNode *element);

    CHtmlEditViewZun2 *m_pView;
    HtmlSubDoc *m_pSubDoc;
    HtmlTreeTransaction *m_within;
    uint64_t m_element = 0; // its id: the tree may change under a dialog
    QString m_strTag;
    QPlainTextEdit *m_edit;
    QLabel *m_tag;
    QPushButton *m_up;
    QPushButton *m_ok = nullptr;
};
