#pragma once

#include "COutputBar.h"

// The window of an output bar that only counts the lines it is given, as a
// hidden pane would: for benchmarks that run the program's busy functions.
class CountingBarHost : public OutputBarHost
{
public:
    int paneLineCount() const override { return m_lines + 1; }
    void appendToPane(const QString &text, int) override
    {
        m_lines += int(text.count(QLatin1Char('\n')));
    }
    void clearPane() override { m_lines = 0; }
    void showBar() override {}
    void focusBar() override {}
    void captionChanged(const QString &) override {}
    bool pumpMessages() override { return true; }

private:
    int m_lines = 0;
};
