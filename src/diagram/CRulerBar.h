#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class CDictVw;

// A ruler along the top or the left edge of a diagram frame: lengths in the
// diagram's unit at its scale, counted from the diagram's origin, following
// the view's scrolling. 22 pixels thick.
class CRulerBar : public QWidget
{
    Q_OBJECT

public:
    enum : int {
        Thickness = 22,
        IdTop = 33117,
        IdLeft = 33118
    };

    CRulerBar(bool horizontal, QWidget *parent = nullptr);

    void setView(CDictVw *view);
    bool isHorizontal() const { return m_horizontal; }
    // The horizontal ruler starts this far in (the left ruler's width while
    // it shows, else 0).
    void setLeadingMargin(int pixels);

    // One label of the ruler: its pixel along the ruler and its count.
    struct Label
    {
        int pixel;
        int count;
        friend bool operator==(const Label &, const Label &) = default;
    };
    // The labels and the tick positions (pixels along the ruler) within a
    // stretch of the ruler, from the view's current scale, unit and scroll.
    std::vector<Label> labels(int from, int to) const;
    std::vector<int> ticks(int from, int to, std::vector<bool> *longTicks = nullptr) const;
    // Model units between two labels at the scale (never zero).
    double labelStep() const;

    // Repaints when the scale, size, unit, margin or scroll position changed
    // since the last paint (called at idle time by the frame).
    void CheckUpdate();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct State
    {
        int scale = 0, width = 0, height = 0, unit = 0, margin = 0, scroll = 0;
        friend bool operator==(const State &, const State &) = default;
    };
    State currentState() const;
    // The pixel along the ruler of a model coordinate (x or y).
    double pixelOf(double model) const;
    // The model range the ruler covers: a quarter of the size before the
    // origin, three quarters after it.
    void range(double *low, double *high) const;
    int labelEvery() const;

    bool m_horizontal;
    QPointer<CDictVw> m_view;
    int m_margin = 0;
    State m_painted;
};
