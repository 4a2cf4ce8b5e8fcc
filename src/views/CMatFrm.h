#pragma once

#include "CDictFrm.h"

// The MDI child frame of a matrix view: its caption names the project and the
// matrix; above the view it carries the tool bar of the matrix functions with
// the zoom combo in front, as a diagram frame does.
class CMatFrm : public CDictFrm
{
    Q_OBJECT

public:
    enum : int {
        ToolBarId = 148
    };

    explicit CMatFrm(QWidget *parent = nullptr);
    ~CMatFrm() override;

    void OnUpdateFrameTitle() override;
};
