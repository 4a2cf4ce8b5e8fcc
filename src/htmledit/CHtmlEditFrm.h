#pragma once

#include <ChildFrame.h>

// The HTML editor's frame: it closes only when its view agrees (the view
// asks whether to save its changed documents), and its caption is the
// view's.
class CHtmlEditFrm : public ChildFrame
{
    Q_OBJECT

public:
    using ChildFrame::ChildFrame;
    void OnUpdateFrameTitle() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};
