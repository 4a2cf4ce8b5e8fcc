#pragma once

#include "ChildFrame.h"

#include <QPointer>

class CPropVw2;
class QToolBar;
class QVBoxLayout;

// The property window's frame: the view under a flat tool bar (table 144)
// whose pin button keeps the shown element while the selection moves on.
// Closing first stores what the user typed; a refusal keeps the window.
class CPropFrm : public ChildFrame
{
    Q_OBJECT

public:
    enum : int {
        ToolBarId = 144,
        CmdPin = 33201,
        CmdUnpin = 33199
    };

    explicit CPropFrm(QWidget *parent = nullptr);

    bool OnCreateClient(View *view) override;
    void OnUpdateFrameTitle() override;
    CPropVw2 *propView() const;
    bool isPinned() const;
    void OnPin();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createToolBar();

    QVBoxLayout *m_layout = nullptr; // owned by the client widget
    QPointer<QToolBar> m_toolBar;    // owned through the widget tree
};
