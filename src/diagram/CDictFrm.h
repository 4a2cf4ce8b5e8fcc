#pragma once

#include "ChildFrame.h"

#include <QList>

class CDictVw;
class CZoomBar;
class MdiMainWindow;
class QHBoxLayout;
class QTimer;
class QToolBar;
class QVBoxLayout;

// The MDI child frame of a scrolling, zooming view (a diagram or a matrix).
// Above the view it carries a row of tool bars whose first is the view's
// tool bar with the zoom combo in front (the zoom bar); the buttons of every
// bar follow the commands' states while the frame is the active one. The
// bars are made when the frame first shows, once it sits in the main window.
class CDictFrm : public ChildFrame
{
    Q_OBJECT

public:
    ~CDictFrm() override;

    bool OnCreateClient(View *view) override;
    // The zoom bar; null until the frame first shows.
    QToolBar *toolBar() const;
    CZoomBar *zoomBar() const { return m_zoomBar; }

protected:
    // The tool bar resource and the caption of the zoom bar.
    CDictFrm(int toolBarId, const QString &title, QWidget *parent);

    CDictVw *dictView() const;
    QWidget *client() const;

    // Puts the view below the bars; a frame with rulers places them too.
    virtual void placeView(QVBoxLayout *layout, View *view);
    // Called once the zoom bar stands: a frame adds its further bars here
    // (addBar) and brings what depends on the view up to date.
    virtual void addFurtherBars(MdiMainWindow &main) { (void)main; }
    // Called on every refresh of the bars, active or not.
    virtual void refreshIdle() {}
    // Appends a tool bar after the others; its buttons then follow too.
    void addBar(QToolBar *bar);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createToolBars();
    void updateToolBars();
    MdiMainWindow *mainWindow() const;

    const int m_toolBarId;
    const QString m_title;
    QVBoxLayout *m_layout = nullptr; // owned by the client widget
    QHBoxLayout *m_barRow = nullptr; // owned by the client widget
    CZoomBar *m_zoomBar = nullptr;   // owned by the client widget
    QList<QToolBar *> m_bars;        // owned by the client widget; the zoom bar first
    QTimer *m_updateTimer;           // owned: child
};
