#pragma once

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

class CScrREdit;

// What a screen reader learns of the output pane: a read-only multi-line text
// it reads by offset, line by line or whole, whose selection (whole lines, as
// the pane selects them) it can read and set. The text is the pane's own, read
// where asked without joining its lines.
class CScrREditAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit CScrREditAccessible(CScrREdit *pane);

    // Makes panes answer with this interface (once per process).
    static void install();

    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    using QAccessibleWidget::text;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    CScrREdit *pane() const;
};
