#pragma once

#include "ChildFrame.h"

#include <QPointer>
#include <QRect>
#include <QToolBar>

class CTreeSVw;
class CTreeVw;
class QTimer;

class QVBoxLayout;

// The MDI child frame of the project tree: a flat tool bar (table 121) above
// the splitter that holds the tree panes. Its caption is "Tree View - " and
// the project's title.
//
// The frame's place in the main window is kept in the settings when it goes
// and given to the next tree frame when it is first shown (kept inside the
// main window's area; a minimised frame comes back in its normal place).
class CTreeFrm : public ChildFrame
{
    Q_OBJECT

public:
    enum : int {
        ToolBarId = 121
    };
    // Where the placement is kept.
    static QString placementSection();
    static QString placementEntry();

    explicit CTreeFrm(QWidget *parent = nullptr);
    ~CTreeFrm() override;

    // The view must be a tree view: it becomes the splitter's top pane.
    bool OnCreateClient(View *view) override;
    void OnUpdateFrameTitle() override;

    CTreeSVw *splitter() const { return m_splitter; }
    CTreeVw *treeView() const;
    // Null until the frame is first shown inside a main window.
    QToolBar *toolBar() const { return m_toolBar; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createToolBar();
    void updateToolBar();
    void notePlacement();
    void restorePlacement();
    void savePlacement() const;

    QVBoxLayout *m_layout = nullptr; // owned by the client widget
    CTreeSVw *m_splitter = nullptr;  // owned through the widget tree
    QPointer<QToolBar> m_toolBar;    // owned through the widget tree
    QTimer *m_updateTimer;           // owned: child
    QRect m_normalGeometry;          // the last place while neither maximised nor minimised
    bool m_placed = false;           // the kept placement was given (first show)
};
