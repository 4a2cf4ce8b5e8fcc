#pragma once

#include "ChildFrame.h"

// The MDI child frame of a diagram view. Its caption names the diagram type,
// the project and the diagram.
class CDiagFrm : public ChildFrame
{
    Q_OBJECT

public:
    explicit CDiagFrm(QWidget *parent = nullptr);
    ~CDiagFrm() override;

    void OnUpdateFrameTitle() override;
};
