#pragma once

#include <QString>

// Where status-bar messages go. The shell installs its main frame's sink at
// start-up; without one, status texts are dropped (the pending message keeps
// them for whoever asks).
class StatusSink
{
public:
    virtual ~StatusSink() = default;

    // Shows text as the status bar's message text.
    virtual void setStatusText(const QString &text) = 0;
    // Repaints the status bar at once, before control returns to the event loop.
    virtual void repaintNow() = 0;
    // The text just shown is transient: the idle text returns after a while.
    virtual void restoreIdleTextLater() = 0;

    // The sink in force, or null.
    static StatusSink *current();
    // Installs a sink (not owned); null removes it.
    static void install(StatusSink *sink);
};
