#include "COutputBar.h"

#include "StringTable.h"

#include "ErrorTexts.h"

#include <FileException.h>
#include <Prompt.h>

#include <utility>

#include <time.h>

namespace {
COutputBar *g_bar = nullptr;

bool typeKnown(int type)
{
    return type >= 0 && type <= 3;
}

qint64 coarseMonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
} // namespace

COutputBar::COutputBar(OutputBarHost *host) : m_host(host), m_caption(progressText()) {}

COutputBar::~COutputBar()
{
    if (g_bar == this)
        g_bar = nullptr;
    closeLog();
}

COutputBar *COutputBar::current()
{
    return g_bar;
}

void COutputBar::install(COutputBar *bar)
{
    g_bar = bar;
}

bool COutputBar::BeginBusy(const QString &functionName, const BusyOptions &options)
{
    if (m_state != Idle) {
        TellStillBusy(!options.keepHidden);
        return false;
    }
    if (m_host && !options.keepHidden)
        m_host->showBar();
    m_state = Started;
    if (m_host && !options.keepHidden)
        m_host->focusBar();
    m_paneTypes = options.paneTypes;
    m_logTypes = options.logTypes;
    BeginLog(options.paneOn, options.logOn, options.logPath);
    m_runningFunction = functionName;
    m_hasRunningFunction = true;
    m_document = options.document;
    m_lineMenu = nullptr;
    m_goOn = true;
    m_lastPollMs = -1;
    m_holdLines = false;
    return true;
}

namespace {
void showStillBusy()
{
    Prompt::current().messageBox(QStringLiteral("A backgroundprocess is still busy!"),
                                 MsgBox::Ok | MsgBox::IconWarning, 0);
}
} // namespace

void COutputBar::TellStillBusy(bool reveal)
{
    // The user is sent to the function that is still running: the bar shows
    // its progress and can stop it.
    if (reveal && m_host)
        m_host->showBar();
    showStillBusy();
    if (reveal && m_host)
        m_host->focusBar();
}

bool COutputBar::BeginLog(bool paneOn, bool logOn, const QString &logPath)
{
    m_barText.clear();
    m_heldText.clear();
    m_heldLines = 0;
    if (m_host)
        m_host->clearPane();
    closeLog();
    if (logOn) {
        m_log.setFileName(logPath);
        if (logPath.isEmpty()
            || !m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            const QString reason =
                logPath.isEmpty() ? QStringLiteral("no file name") : m_log.errorString();
            Prompt::current().messageBox(QStringLiteral("Creation of logfile '") + logPath
                                             + QStringLiteral("' did not succeed! Error: ")
                                             + reason,
                                         MsgBox::Ok, 0);
            m_logOn = false;
            m_paneOn = paneOn;
            return false;
        }
    }
    m_paneOn = paneOn;
    m_logOn = logOn;
    return true;
}

int COutputBar::AddLine(const QString &text, int type)
{
    if (!typeKnown(type))
        return 0;
    int lines = 0;
    if (m_paneOn && m_host) {
        lines = m_host->paneLineCount() + m_heldLines;
        if (m_paneTypes[size_t(type)]) {
            if (m_holdLines) {
                m_heldText += text;
                m_heldText += QLatin1String("\r\n");
                m_heldLines += int(text.count(QLatin1Char('\n'))) + 1;
                // A few pieces of moderate size: one buffer of it all would
                // grow into fresh memory in a program just started.
                constexpr qsizetype HeldChars = 1 << 15;
                if (m_heldText.size() >= HeldChars)
                    flushPane();
            } else {
                m_host->appendToPane(text + QStringLiteral("\r\n"), lines);
            }
        }
    }
    if (m_logOn && m_logTypes[size_t(type)] && m_log.isOpen()) {
        const QByteArray line = (text + QLatin1Char('\n')).toUtf8();
        if (m_log.write(line) != line.size() || !m_log.flush()) {
            const FileException e = FileException::fromDevice(m_log);
            ShowSystemError(e);
        }
    }
    return lines;
}

int COutputBar::AddResLine(unsigned stringId, int type)
{
    const std::optional<QString> text = StringTable::current().text(stringId);
    return AddLine(text ? *text : QStringLiteral("Not Found!"), type);
}

void COutputBar::EndBusy()
{
    flushPane();
    m_holdLines = false;
    m_state = Idle;
    closeLog();
}

void COutputBar::flushPane()
{
    if (m_heldText.isEmpty())
        return;
    // Taken first: the pane's own signals may add lines. The two buffers
    // take turns and keep their room.
    std::swap(m_heldText, m_flushedText);
    m_heldLines = 0;
    if (m_host)
        m_host->appendToPane(m_flushedText, m_host->paneLineCount());
    m_flushedText.resize(0);
}

void COutputBar::Reset()
{
    m_runningFunction.clear();
    m_hasRunningFunction = false;
    m_document = nullptr;
    m_lineMenu = nullptr;
    closeLog();
    if (m_host)
        m_host->resetPaneCounters();
    m_barText.clear();
}

void COutputBar::ReleaseDocument(const void *document)
{
    if (!document || document != m_document || m_state != Idle)
        return;
    if (m_host)
        m_host->hideBar();
    Reset();
}

void COutputBar::SetCaption(const QString &functionName)
{
    if (functionName.isEmpty())
        return;
    m_caption = progressText() + QStringLiteral(" - ") + functionName;
    if (m_host)
        m_host->captionChanged(m_caption);
}

bool COutputBar::StopRequested()
{
    flushPane();
    if (m_host && !m_host->pumpMessages())
        return true;
    return !m_goOn;
}

bool COutputBar::PollStop()
{
    if (!m_goOn)
        return true;
    // The clock is read on every call: counting calls instead let events
    // wait for many heavy items, a page each. An analysis polls for each of
    // hundreds of thousands of items, where reading the precise clock cost
    // a few percent of the run; the coarse one costs a fifth of that, and its
    // few ms of grain are well inside the interval.
    const qint64 now = coarseMonotonicMs();
    if (m_pollInterval > 0 && m_lastPollMs >= 0 && now - m_lastPollMs < m_pollInterval)
        return false;
    m_holdLines = m_pollInterval > 0;
    m_lastPollMs = now;
    return StopRequested();
}

void COutputBar::OnStopExecution()
{
    if (m_state == Running)
        m_goOn = false;
}

void COutputBar::closeLog()
{
    if (m_log.isOpen())
        m_log.close();
}

COutputBar *BeginBusyFunction(const QString &functionName, const BusyOptions &options)
{
    COutputBar *bar = COutputBar::current();
    if (!bar || !bar->BeginBusy(functionName, options))
        return nullptr;
    return bar;
}

void TellStillBusy()
{
    if (COutputBar *bar = COutputBar::current())
        bar->TellStillBusy(true);
    else
        showStillBusy();
}
