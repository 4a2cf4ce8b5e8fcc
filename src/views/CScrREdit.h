#pragma once

#include <QPlainTextEdit>

#include <cstdint>
#include <functional>

// The read-only pane of the output bar: white, copyable, with help of its own
// (the program's help page of the pane);
// a right-click where nothing is selected puts the caret there and tells the
// owner which line was clicked (a line of a log that names an element, say).
class CScrREdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum : int {
        HelpContext = 1129,
        CmdCopy = 57634,
        CmdHelp = 57670
    };

    // The 1-based number of the line right-clicked, with the owner's context.
    using LineFn = std::function<void(int32_t context, int line)>;

    explicit CScrREdit(QWidget *parent = nullptr);

    void setContext(int32_t context) { m_context = context; }
    void setLineCallback(LineFn callback) { m_lineCallback = std::move(callback); }

    // Copy and Help are the pane's own; false for any other command.
    bool handleCommand(int id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int32_t m_context = 0;
    LineFn m_lineCallback;
    bool m_lineClicked = false; // the last right-click went to the line callback
};
