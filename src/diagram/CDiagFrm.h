#pragma once

#include "ChildFrame.h"

#include "AtrId.h"

class CDiagVw;
class CRulerBar;
class CZoomBar;
class QHBoxLayout;
class QTimer;
class QToolBar;
class QVBoxLayout;

// The MDI child frame of a diagram view. Its caption names the diagram type,
// the project and the diagram; above the view it carries, side by side, the
// tool bar of the diagram functions with the zoom combo first (the zoom bar)
// and the "Relation style" tool bar, kept up to date while it is active; and
// two rulers, along the top and the left edge, shown by the diagram's flags.
class CDiagFrm : public ChildFrame
{
    Q_OBJECT

public:
    enum : int {
        ToolBarId = 129,
        RelationStyleBarId = 146,
        CmdRulerTop = 33117,
        CmdRulerLeft = 33118,
        AtrRulerTop = AtrId::RulerTop,
        AtrRulerLeft = AtrId::RulerLeft,
    };

    explicit CDiagFrm(QWidget *parent = nullptr);
    ~CDiagFrm() override;

    bool OnCreateClient(View *view) override;
    void OnUpdateFrameTitle() override;
    // The zoom bar (the diagram functions); null until the frame first shows.
    QToolBar *toolBar() const;
    CZoomBar *zoomBar() const { return m_zoomBar; }
    QToolBar *relationStyleBar() const { return m_styleBar; }
    CRulerBar *topRuler() const { return m_topRuler; }
    CRulerBar *leftRuler() const { return m_leftRuler; }

    // Shows or hides each ruler by the diagram's two flags.
    void ShowRulers(CDiagVw *view);
    // Print preview hides both rulers; leaving it shows those that were shown.
    void OnSetPreviewMode(bool preview);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createToolBars();
    void updateToolBars();
    void placeRulers();
    CDiagVw *diagView() const;
    // Toggles the diagram's flag of a ruler (attribute 34 or 50).
    void toggleRuler(int atrId);
    bool rulerFlag(int atrId) const;

    QVBoxLayout *m_layout = nullptr;  // owned by the client widget
    QHBoxLayout *m_bars = nullptr;    // owned by the client widget
    CZoomBar *m_zoomBar = nullptr;    // owned by the client widget
    QToolBar *m_styleBar = nullptr;   // owned by the client widget
    CRulerBar *m_topRuler = nullptr;  // owned by the client widget
    CRulerBar *m_leftRuler = nullptr; // owned by the client widget
    bool m_topBeforePreview = false;
    bool m_leftBeforePreview = false;
    bool m_inPreview = false;
    QTimer *m_updateTimer;            // owned: child
};
