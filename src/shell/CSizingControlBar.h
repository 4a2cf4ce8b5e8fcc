#pragma once

#include <QDockWidget>
#include <QSize>

// A docking bar that keeps one size per orientation (docked at the top or
// bottom, docked left or right, floating), saves them in the settings and
// restores them at the next start. Dragging its inner edge, docking and
// floating are the dock widget's own; the bar only learns the sizes.
class CSizingControlBar : public QDockWidget
{
    Q_OBJECT

public:
    enum {
        MinWidth = 33,
        MinHeight = 32,
        DefaultSize = 200
    };

    explicit CSizingControlBar(QWidget *parent = nullptr);
    ~CSizingControlBar() override;

    // Names the bar, gives it its control id and the size of every
    // orientation; with gripper false the bar has no title bar to drag it by.
    bool Create(const QString &title, QWidget *parent, QSize size, bool gripper, int controlId);

    int controlId() const { return m_controlId; }
    QSize horzSize() const { return m_sizeHorz; }
    QSize vertSize() const { return m_sizeVert; }
    QSize floatSize() const { return m_sizeFloat; }
    // The size of the bar's present orientation.
    QSize currentOrientationSize() const;

    // Section "<profile>-SCBar-<control id>", values sizeHorzCX ... sizeFloatCY;
    // a size below the minimum reads as the minimum.
    void LoadState(const QString &profileName);
    void SaveState(const QString &profileName) const;
    static QString stateSection(const QString &profileName, int controlId);

    // Every sizing bar alive, in creation order.
    static QList<CSizingControlBar *> allBars();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyOrientationSize();

    QSize m_sizeHorz{DefaultSize, DefaultSize};
    QSize m_sizeVert{DefaultSize, DefaultSize};
    QSize m_sizeFloat{DefaultSize, DefaultSize};
    int m_controlId = 0;
};
