#pragma once

#include "ChildFrame.h"

class QTimer;
class QToolBar;
class QVBoxLayout;

// The MDI child frame of a matrix view: its caption names the project and the
// matrix; above the view it carries the tool bar of the matrix functions.
class CMatFrm : public ChildFrame
{
    Q_OBJECT

public:
    enum : int { ToolBarId = 148 };

    explicit CMatFrm(QWidget *parent = nullptr);
    ~CMatFrm() override;

    bool OnCreateClient(View *view) override;
    void OnUpdateFrameTitle() override;
    QToolBar *toolBar() const { return m_toolBar; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createToolBar();
    void updateToolBar();

    QVBoxLayout *m_layout = nullptr; // owned by the client widget
    QToolBar *m_toolBar = nullptr;   // owned by the client widget
    QTimer *m_updateTimer;           // owned: child
};
