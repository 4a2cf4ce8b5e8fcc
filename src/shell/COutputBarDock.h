#pragma once

#include "CSizingControlBar.h"

#include <CScrREdit.h>

#include <COutputBar.h>

#include <functional>

class QMenu;
class QPoint;

// The output bar as the main frame shows it: a docking bar at the bottom with
// a read-only text pane, hosting the busy protocol (COutputBar) of the
// program's long operations.
class COutputBarDock : public CSizingControlBar, public OutputBarHost
{
    Q_OBJECT

public:
    enum {
        IdPane = 1129
    };

    explicit COutputBarDock(QWidget *parent = nullptr);
    ~COutputBarDock() override;

    // Creates the bar with its pane; the pane's font is the system's general
    // font. False when the pane cannot be made.
    bool Create(QWidget *parent, int controlId);

    COutputBar &bar() { return m_bar; }
    const COutputBar &bar() const { return m_bar; }
    CScrREdit *pane() const { return m_pane; }

    // The stop test's pump (the main frame's); without one, pumping only
    // processes pending events.
    void setPump(std::function<bool()> pump) { m_pump = std::move(pump); }

    // OutputBarHost
    int paneLineCount() const override;
    void appendToPane(const QString &text, int scrollLines) override;
    void clearPane() override;
    void resetPaneCounters() override;
    void showBar() override;
    void hideBar() override;
    void focusBar() override;
    void captionChanged(const QString &caption) override;
    bool pumpMessages() override;

    // The context menu of a pane line (1-based, as the bar numbers its lines):
    // what the function that wrote the lines offers for it, or null. The
    // caller owns it. A right click runs it at the cursor, or the pane's own
    // menu when it offers nothing.
    QMenu *lineMenu(int line);
    void showLineMenu(int line, const QPoint &globalPos);
    // A double click on a line runs its menu's default entry (the way to
    // what the line names); false when the line offers none.
    bool activateLine(int line);

    // Characters and lines added since the last reset.
    qint64 addedChars() const { return m_addedChars; }
    int addedLines() const { return m_addedLines; }

private:
    COutputBar m_bar;
    CScrREdit *m_pane = nullptr; // owned: child
    std::function<bool()> m_pump;
    qint64 m_addedChars = 0;
    int m_addedLines = 0;
};
