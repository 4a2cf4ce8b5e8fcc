#pragma once

#include "CDictFrm.h"

#include "AtrId.h"

class CDiagVw;
class CRulerBar;
class QToolBar;

// The MDI child frame of a diagram view. Its caption names the diagram type,
// the project and the diagram; above the view it carries, side by side, the
// tool bar of the diagram functions with the zoom combo first (the zoom bar)
// and the "Relation style" tool bar, kept up to date while it is active; and
// two rulers, along the top and the left edge, shown by the diagram's flags.
class CDiagFrm : public CDictFrm
{
    Q_OBJECT

public:
    enum : int {
        ToolBarId = 129,
        RelationStyleBarId = 146,
        CmdRulerTop = 33117,
        CmdRulerLeft = 33118,
        CmdGridlines = 33103,
        AtrRulerTop = AtrId::RulerTop,
        AtrRulerLeft = AtrId::RulerLeft,
        AtrShowGrid = AtrId::ShowGrid,
    };

    explicit CDiagFrm(QWidget *parent = nullptr);
    ~CDiagFrm() override;

    void OnUpdateFrameTitle() override;
    QToolBar *relationStyleBar() const { return m_styleBar; }
    CRulerBar *topRuler() const { return m_topRuler; }
    CRulerBar *leftRuler() const { return m_leftRuler; }

    // Shows or hides each ruler by the diagram's two flags.
    void ShowRulers(CDiagVw *view);
    // Print preview hides both rulers; leaving it shows those that were shown.
    void OnSetPreviewMode(bool preview);

protected:
    void placeView(QVBoxLayout *layout, View *view) override;
    void addFurtherBars(MdiMainWindow &main) override;
    void refreshIdle() override;

private:
    void placeRulers();
    CDiagVw *diagView() const;
    // Toggles one of the diagram's display flags: a ruler (attribute 34 or
    // 50) or the grid (36). In a read-only project only the window shows it.
    void toggleFlag(int atrId);
    bool diagramFlag(int atrId) const;

    QToolBar *m_styleBar = nullptr;   // owned by the client widget
    CRulerBar *m_topRuler = nullptr;  // owned by the client widget
    CRulerBar *m_leftRuler = nullptr; // owned by the client widget
    bool m_topBeforePreview = false;
    bool m_leftBeforePreview = false;
    bool m_inPreview = false;
};
