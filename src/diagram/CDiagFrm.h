#pragma once

#include "ChildFrame.h"

class QTimer;
class QToolBar;
class QVBoxLayout;

// The MDI child frame of a diagram view. Its caption names the diagram type,
// the project and the diagram; above the view it carries the tool bar of the
// diagram functions (the mouse tools), kept up to date while it is active.
class CDiagFrm : public ChildFrame
{
    Q_OBJECT

public:
    enum : int { ToolBarId = 129 };

    explicit CDiagFrm(QWidget *parent = nullptr);
    ~CDiagFrm() override;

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
