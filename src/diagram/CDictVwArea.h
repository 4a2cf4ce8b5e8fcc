#pragma once

#include <QAbstractScrollArea>

class CDictVw;

// The scroll area of a diagram or matrix view: its viewport paints through
// the view, and its scroll bars move the view's window over the model.
class CDictVwArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CDictVwArea(CDictVw *view);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;

private:
    CDictVw *m_view; // not owned: the view is the parent
};
