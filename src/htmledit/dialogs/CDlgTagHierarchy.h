#pragma once

#include "HtmlTreeTransaction.h"

#include <CDlgGen.h>

#include <cstdint>

class CHtmlEditViewZun2;
class QListWidget;
class QPushButton;
struct HtmlSubDoc;
struct _xmlNode;

// "Edit Hierarchy of HTML-Tags": the chain of elements from the selection
// up to the document's root, one line each; the HTML of any of them can be
// edited, or its tags removed with its content kept. What the dialog changed
// is one undo step at OK and taken back at Cancel.
class CDlgTagHierarchy : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 1550,
        IdEdit = 1373,
        IdList = 1374,
        IdDeleteTagOnly = 1375
    };

    CDlgTagHierarchy(CHtmlEditViewZun2 *view, HtmlSubDoc *sub, _xmlNode *selected,
                     QWidget *parent = nullptr);

    QListWidget *list() const { return m_List; }

    void FillList();
    void OnSelChange();
    void OnEditTag();
    void OnDeleteTagOnly();
    // After the dialog: OK records its changes as one undo step, anything
    // else takes them back.
    void finish(bool accepted);

protected:
    bool OnInitDialog() override;

private:
    _xmlNode *start() const;

    QListWidget *m_List;
    QPushButton *m_edit;
    QPushButton *m_unwrap;
    CHtmlEditViewZun2 *m_pView;
    HtmlSubDoc *m_pSubDoc;
    uint64_t m_start = 0; // the start element's id
    HtmlTreeTransaction m_transaction;
};
