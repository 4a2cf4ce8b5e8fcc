#pragma once

#include <CDlgGen.h>

#include <QPointer>

class CHtmlEditViewZun2;
class QButtonGroup;

// "Copy HTML Properties": chosen layout properties of the cell or row at the
// caret copied to the other cells of its row, of its column or of the whole
// table, or from the row to every other row; the copy is one undo step.
class CDlgCopyHtmlProps : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 213,
        IdWidth = 1001,
        IdHeight = 1002,
        IdAlignHorz = 1003,
        IdAlignVert = 1004,
        IdBorderColor = 1005,
        IdBgColor = 1006,
        IdBgImage = 1007,
        IdSourceCell = 1319,
        IdSourceRow = 1320,
        IdTargetRow = 1321,
        IdTargetTable = 1322,
        IdTargetColumn = 1323,
    };

    // inCell: the caret is in a cell (else only in a row).
    CDlgCopyHtmlProps(CHtmlEditViewZun2 *view, bool inCell, QWidget *parent = nullptr);

    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void UpdateSourceTarget();
    void UpdateWhat();
    bool sourceIsCell() const;

    QPointer<CHtmlEditViewZun2> m_pView;
    bool m_bInCell;
    QButtonGroup *m_source;
    QButtonGroup *m_target;
};
