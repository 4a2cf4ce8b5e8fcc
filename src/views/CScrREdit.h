#pragma once

#include <QPlainTextEdit>

#include <cstdint>
#include <functional>

// The read-only pane of the output bar: white, copyable, with help of its own
// (the program's help page of the pane);
// a right-click tells the owner which line was clicked (a line of a log that
// names an element, say): outside the selection it first puts the caret
// there, inside it the selection stays for the owner's fallback menu to copy.
// A double click on a line the owner takes (it goes to the finding the line
// names) selects no word.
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
    // The owner's answer to a double click on a line: true when it acted.
    using LineActivateFn = std::function<bool(int line)>;
    void setLineActivateCallback(LineActivateFn callback)
    {
        m_activateCallback = std::move(callback);
    }

    // Copy and Help are the pane's own; false for any other command.
    bool handleCommand(int id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int32_t m_context = 0;
    LineFn m_lineCallback;
    LineActivateFn m_activateCallback;
    bool m_lineClicked = false; // the last right-click went to the line callback
};
