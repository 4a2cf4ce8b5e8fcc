#pragma once

#include <ChildFrame.h>

#include <QPointer>

class CDiffVw;
class QToolBar;
class QVBoxLayout;

// The difference view's frame: the view under a flat tool bar (table 153:
// "New selection", "Execute All", Help). Its title is the view's.
class CDiffFrm : public ChildFrame
{
    Q_OBJECT

public:
    enum : int {
        ToolBarId = 153
    };
    explicit CDiffFrm(QWidget *parent = nullptr);

    bool OnCreateClient(View *view) override;
    void OnUpdateFrameTitle() override;
    CDiffVw *diffView() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createToolBar();

    QVBoxLayout *m_layout = nullptr; // owned by the client widget
    QPointer<QToolBar> m_toolBar;    // owned through the widget tree
};
