#pragma once

#include "HtmlHeadMeta.h"

#include <CDlgGen.h>

class CHtmlEditViewZun2;
class QPushButton;
class QTreeWidget;
struct HtmlSubDoc;

// "Edit Document HEAD properties": the META elements of a document listed
// with Add, Modify and Remove; OK brings the HEAD in line with the list as
// one undo step. The program's own CONTENT-TYPE and GENERATOR are shown but
// can be neither changed nor removed.
class CDlgHeadProps : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 217,
        IdAdd = 1334,
        IdModify = 1335,
        IdRemove = 1336,
        IdList = 1337
    };

    CDlgHeadProps(CHtmlEditViewZun2 *view, HtmlSubDoc *sub, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_List; }

    void OnAdd();
    void OnModify();
    void OnRemove();
    void OnItemChanged();
    void accept() override;

    // The list's rows: 1 appends, 2 rewrites row `index`, 3 deletes it.
    bool SetRow(int operation, int index, const HtmlHeadMeta::Meta &meta);

protected:
    bool OnInitDialog() override;

private:
    HtmlHeadMeta::Meta rowMeta(int index) const;
    // Runs the meta-tag dialog on a row's values; false on Cancel.
    bool editMeta(HtmlHeadMeta::Meta *meta);

    QTreeWidget *m_List;
    QPushButton *m_modify;
    QPushButton *m_remove;
    CHtmlEditViewZun2 *m_pView;
    HtmlSubDoc *m_pSubDoc;
    QList<HtmlHeadMeta::Meta> m_orig; // the elements found at the start
};
