#pragma once

#include <QPointer>
#include <QToolBar>

class CDictVw;
class MenuBuilder;
class QComboBox;

// The tool bar of a diagram or matrix frame whose first element is the zoom
// combo box (control 1001): ten fixed entries ("200%" ... "Width", "Height")
// and one custom entry for the scale last applied. Choosing or typing a
// scale sets the shown object's scale (attribute 35) in one undo step; a
// read-only project zooms in its window only, and nothing is written back.
class CZoomBar : public QToolBar
{
    Q_OBJECT

public:
    enum : int {
        IdCombo = 1001,
        FixedEntries = 10
    };

    // Loads the tool bar resource; on a diagram only the tools its type
    // offers stay (with navigation and, on organisation charts, the
    // relation choice). The view is the one the combo zooms.
    CZoomBar(CDictVw *view, const MenuBuilder &builder, int toolBarId, const QString &title,
             QWidget *parent = nullptr);

    QComboBox *combo() const { return m_combo; }

    // Puts the shown object's scale through the apply step (the view calls
    // it after its updates).
    void SetZoomFromObject();
    // The apply step: an empty text re-shows the scale; "Width" and
    // "Height" fit the drawing to the window (an empty drawing keeps its
    // scale); any other text is a number, with or without "%", taken when it
    // lies within 10..400.
    void Apply(const QString &text);

private:
    void filterButtons(const QToolBar &loaded);
    int currentScale() const;

    QPointer<CDictVw> m_view;
    QComboBox *m_combo;
    bool m_applying = false;
};
