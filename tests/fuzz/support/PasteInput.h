#pragma once

// How an input of the paste target stands for HTML on its way into a page:
// its first byte chooses the way (bit 0 clear: another program's clipboard;
// then bit 1: its HTML in the Windows block with fragment markers, bit 2:
// text only, bit 3: Paste Special's plain text; bit 0 set: a selection of a
// page of the site), the next four choose selections, and the rest is the
// copied HTML (or the page it is selected in), then after a NUL the
// receiving page. Shared by the fuzz target and the test that reads what the
// cleaning left of its corpus in a real browser.

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <ClipboardHtml.h>

#include <cstdint>
#include <optional>

namespace Fuzz {

struct PasteInput
{
    uint8_t way = 0;
    uint8_t pick[4] = {};
    QByteArray copied;
    QByteArray page; // empty: the receiving page is the target's own
    bool foreign() const { return !(way & 1); }
    bool plainText() const { return way & 8; }
};

inline std::optional<PasteInput> readPasteInput(const QByteArray &input)
{
    if (input.size() < 5)
        return std::nullopt;
    PasteInput in;
    in.way = uint8_t(input[0]);
    for (int i = 0; i < 4; ++i)
        in.pick[i] = uint8_t(input[1 + i]);
    const QByteArray rest = input.mid(5);
    const qsizetype cut = rest.indexOf('\0');
    in.copied = cut < 0 ? rest : rest.left(cut);
    if (cut >= 0)
        in.page = rest.mid(cut + 1);
    return in;
}

// Another program's clipboard as the input has it.
inline void fillForeignClipboard(const PasteInput &in, QMimeData *mime)
{
    const QString html = QString::fromUtf8(in.copied);
    if (in.way & 2)
        mime->setHtml(QString::fromUtf8(MakeClipboardHtml(html)));
    else if (in.way & 4)
        mime->setText(html);
    else
        mime->setHtml(html);
}

} // namespace Fuzz
