#pragma once

#include "CDictPPg.h"

class CListCtrlEx;
class CPropVw2;

// The first page of the property window: every attribute value of the
// shown element in the attribute grid (a symbol's model element instead of
// the symbol).
class CPropPageAtt : public CDictPPg
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 183,
        CaptionId = 8205
    };

    explicit CPropPageAtt(CPropVw2 *view, QWidget *parent = nullptr);

    CListCtrlEx *grid() const { return m_grid; }
    void OnSetActive() override;
    bool OnKillActive() override;
    bool UpdateData(bool save) override;
    // A typed value waits in the grid's editor.
    bool IsModified() const override;

private:
    CPropVw2 *m_view;    // not owned
    CListCtrlEx *m_grid; // owned: child
};
