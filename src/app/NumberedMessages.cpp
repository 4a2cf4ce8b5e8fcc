#include "NumberedMessages.h"

#include "ErrorTexts.h"
#include "FileUtil.h"
#include "MsgCatalog.h"
#include "MsgText.h"
#include "StatusSink.h"
#include "VarConv.h"

#include <Prompt.h>
#include <Win1252.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct PendingState
{
    std::unique_ptr<MsgCatalog> catalog;
    uint32_t number = 0;
    uint8_t type = MsgCatalog::Success;
    QString prefix;
    QString text;
    bool boxes = true;
    // Whether the pending message was shown already, and what the user
    // answered: a refusal passed up through several callers, each of which
    // shows what is pending, still reaches the user once.
    bool shown = false;
    int answer = 0;
    // What each message of the open catalogue was read as, kept from its
    // first use: an analysis words thousands of findings with a handful of
    // messages.
    struct Known
    {
        bool read = false;
        uint8_t type = MsgCatalog::Success;
        QString prefix;
        QString text; // decoded, its parameters not yet put in
    };
    std::vector<Known> known;

    void setCatalog(std::unique_ptr<MsgCatalog> open)
    {
        catalog = std::move(open);
        known.clear();
    }
};

PendingState &state()
{
    static PendingState s;
    return s;
}

// The line is made only for a status bar that shows it: an analysis shows
// tens of thousands of findings, most of them with no window to show them in.
void showInStatusBar(const QString &prefix, const QString &text, bool repaint)
{
    StatusSink *sink = StatusSink::current();
    if (!sink)
        return;
    sink->setStatusText(prefix + text);
    if (repaint)
        sink->repaintNow();
    sink->restoreIdleTextLater();
}

QString versionMismatchText(const QString &path, uint32_t fileVersion, uint32_t version)
{
    return QStringLiteral("The version of the message file (%1; version %2) does not correspond "
                          "to the program version (%3)!")
        .arg(path, VersionToString(int32_t(fileVersion)), VersionToString(int32_t(version)));
}

} // namespace

bool LoadMsgFile(const QString &path, uint32_t version, bool quiet)
{
    PendingState &s = state();
    s.setCatalog(nullptr);
    QByteArray bytes;
    if (!ReadWholeDataFile(path, quiet, &bytes))
        return false;
    auto catalog = std::make_unique<MsgCatalog>(bytes);
    if (catalog->count() < 2) {
        Prompt::current().messageBox(QStringLiteral("No messages found!"), MsgBox::Ok, 0);
        s.number = 1;
        return false;
    }
    const uint32_t fileVersion = catalog->version();
    if (fileVersion != version) {
        // Message 2 comes from the file just read, whatever its version.
        s.setCatalog(std::move(catalog));
        ShowNumberedMessage(2, Variant::fromString(path),
                            Variant::fromString(VersionToString(int32_t(fileVersion))),
                            Variant::fromString(VersionToString(int32_t(version))), 0, true, false);
        const bool shown = s.number == 2 && !s.text.isEmpty();
        s.setCatalog(nullptr);
        if (!shown) {
            // A file of another version may lack message 2; the user must still
            // learn why the program does not start.
            Prompt::current().messageBox(versionMismatchText(path, fileVersion, version),
                                         MsgBox::Help | MsgBox::IconError, 2);
        }
        return false;
    }
    s.setCatalog(std::move(catalog));
    s.number = 0;
    return true;
}

bool IsMsgFileOpen()
{
    return state().catalog != nullptr;
}

void CloseMsgFile()
{
    state().setCatalog(nullptr);
}

int ShowNumberedMessage(uint32_t number, const Variant &p1, const Variant &p2, const Variant &p3,
                        unsigned style, bool repaint, bool keep)
{
    if (number == 0)
        return 0;
    PendingState &s = state();
    s.number = number;
    s.shown = false;

    const uint32_t count = s.catalog ? s.catalog->count() : 0;
    if (number > count) {
        if (count >= 1) {
            ShowNumberedMessage(1, Variant::fromLong(int32_t(number)), Variant(), Variant(), style,
                                repaint, keep);
            return 0;
        }
        // No catalogue: a text of our own, so that nothing is lost and nothing recurses.
        s.type = MsgCatalog::Error;
        s.prefix = MsgPrefix(s.type, number);
        s.text = QStringLiteral("Message %1").arg(number);
        return keep ? 0 : ShowPendingMsgEx(style, repaint);
    }

    if (s.known.size() <= number)
        s.known.resize(size_t(number) + 1);
    PendingState::Known &known = s.known[number];
    if (!known.read) {
        MsgCatalog::Record record;
        s.catalog->record(number, &record); // a damaged record is an empty message
        known = {true, record.type, MsgPrefix(record.type, number), Win1252::decode(record.text)};
    }
    s.type = known.type;
    s.prefix = known.prefix;
    const QString &raw = known.text;
    if (raw.isEmpty()) {
        s.text.clear();
        return 0;
    }

    const Variant *given[] = {&p1, &p2, &p3};
    int used = 3;
    while (used > 0 && given[used - 1]->isEmpty())
        --used;
    QStringList params;
    for (int i = 0; i < used; ++i)
        params.append(VarToString(*given[i]));
    FormatMsgText(raw, params, s.text);

    return keep ? 0 : ShowPendingMsgEx(style, repaint);
}

int ShowMsg(uint32_t number, unsigned style, bool repaint, bool keep)
{
    return ShowNumberedMessage(number, Variant(), Variant(), Variant(), style, repaint, keep);
}

int ShowMsg1(uint32_t number, const Variant &p1, unsigned style, bool repaint, bool keep)
{
    return ShowNumberedMessage(number, p1, Variant(), Variant(), style, repaint, keep);
}

int ShowMsg2(uint32_t number, const Variant &p1, const Variant &p2, unsigned style, bool repaint,
             bool keep)
{
    return ShowNumberedMessage(number, p1, p2, Variant(), style, repaint, keep);
}

int ShowPendingMsgEx(unsigned style, bool repaint)
{
    PendingState &s = state();
    if (s.number == 0)
        return 0;
    if (s.shown)
        return s.answer;
    s.shown = true;
    if (s.type >= MsgCatalog::Warning && s.boxes) {
        const unsigned icon =
            s.type == MsgCatalog::Warning ? MsgBox::IconWarning : MsgBox::IconError;
        s.answer = Prompt::current().messageBox(s.prefix + QLatin1Char('\n') + s.text,
                                                style | MsgBox::Help | icon, 2);
        return s.answer;
    }
    showInStatusBar(s.prefix, s.text, repaint);
    s.answer = 1;
    return 1;
}

int ShowPendingMsg()
{
    return ShowPendingMsgEx(0, true);
}

void ResetMsg()
{
    PendingState &s = state();
    s.number = 0;
    s.type = MsgCatalog::Success;
    s.prefix.clear();
    s.text.clear();
    s.shown = false;
}

void SetPendingMsg(uint32_t number, const QString &prefix, const QString &text)
{
    PendingState &s = state();
    s.number = number;
    s.prefix = prefix;
    s.text = text;
    s.shown = false;
}

uint32_t PendingMsgNumber()
{
    return state().number;
}

uint8_t PendingMsgType()
{
    return state().type;
}

QString PendingMsgPrefix()
{
    return state().prefix;
}

QString PendingMsgText()
{
    return state().text;
}

QString PendingMsgLine()
{
    const PendingState &s = state();
    // Of just its size: a finding's line is kept with its record, and a
    // string grown by appending takes room for twice its length.
    QString line(s.prefix.size() + s.text.size(), Qt::Uninitialized);
    std::copy_n(s.text.constData(), s.text.size(),
                std::copy_n(s.prefix.constData(), s.prefix.size(), line.data()));
    return line;
}

QString MsgPrefix(uint8_t type, uint32_t number)
{
    const QString n = QString::number(number);
    switch (type) {
    case MsgCatalog::Success:
        return QStringLiteral("Success(") + n + QStringLiteral("): ");
    case MsgCatalog::Info:
        return QStringLiteral("Info(") + n + QStringLiteral("): ");
    case MsgCatalog::Warning:
        return QStringLiteral("Warning(") + n + QStringLiteral("): ");
    default:
        return QStringLiteral("Error(") + n + QStringLiteral("): ");
    }
}

void CountLastMsg(CheckTally &tally, bool simulation)
{
    switch (state().type) {
    case MsgCatalog::Warning:
        ++(simulation ? tally.simulationWarnings : tally.modelWarnings);
        break;
    case MsgCatalog::Error:
        ++(simulation ? tally.simulationErrors : tally.modelErrors);
        break;
    default:
        break;
    }
}

void AddMsgCounts(CheckTally &tally, int32_t modelErrors, int32_t modelWarnings,
                  int32_t simulationErrors, int32_t simulationWarnings)
{
    tally.modelErrors += modelErrors;
    tally.modelWarnings += modelWarnings;
    tally.simulationErrors += simulationErrors;
    tally.simulationWarnings += simulationWarnings;
}

bool MsgBoxesEnabled()
{
    return state().boxes;
}

void SetMsgBoxesEnabled(bool on)
{
    state().boxes = on;
}

void ShowStatusMessage(const QString &text, bool box, bool repaint)
{
    if (text.isEmpty())
        return;
    if (box) {
        Prompt::current().messageBox(text, MsgBox::Ok, 0);
        return;
    }
    showInStatusBar(text, QString(), repaint);
}

QString FieldMsgParam(const QString &fieldName)
{
    return fieldName.isEmpty() ? QString() : QStringLiteral(" '") + fieldName + QLatin1Char('\'');
}
