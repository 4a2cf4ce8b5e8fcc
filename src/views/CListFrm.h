#pragma once

#include "ChildFrame.h"

#include <QPointer>

class QTimer;
class QToolBar;
class QVBoxLayout;

// The MDI child frame of the object list: a flat tool bar (table 147) above
// the list. Its caption is "List View - " and the project's title.
class CListFrm : public ChildFrame
{
    Q_OBJECT

public:
    enum : int {
        ToolBarId = 147
    };

    explicit CListFrm(QWidget *parent = nullptr);

    bool OnCreateClient(View *view) override;
    void OnUpdateFrameTitle() override;
    QToolBar *toolBar() const { return m_toolBar; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateToolBar();
    // The size and place of the frame's first showing in the room given.
    void placeFirst(const QRect &room);

    QVBoxLayout *m_layout = nullptr; // owned by the client widget
    QPointer<QToolBar> m_toolBar;    // owned through the widget tree
    QTimer *m_updateTimer;           // owned: child
};
