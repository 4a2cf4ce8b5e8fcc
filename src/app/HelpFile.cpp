/*
 * Reads and writes the help index image and keeps one loaded instance for the whole process.
 * Loading replaces that instance only after the version matches; lookups scan the index in order
 * and decode the record found.
 */
#include "HelpFile.h"

#include "ErrorTexts.h"
#include "LittleEndian.h"
#include "FileUtil.h"

#include <Prompt.h>
#include <Win1252.h>

#include <memory>

using LittleEndian::append16;
using LittleEndian::append32;
using LittleEndian::read16;
using LittleEndian::read32;

HelpFile::HelpFile(const QByteArray &image) : m_image(image)
{
    if (m_image.size() >= 8) {
        m_version = read32(m_image, 0);
        m_keyCount = read32(m_image, 4);
    }
}

uint32_t HelpFile::entryCount() const
{
    // The claimed count is cut to what fits after the 8-byte header: 30 bytes hold 2 whole entries
    // even if the header claims 5.
    const qint64 fit = m_image.size() >= 8 ? (m_image.size() - 8) / 8 : 0;
    return uint32_t(std::min<qint64>(fit, m_keyCount));
}

bool HelpFile::entry(uint32_t i, Entry *out) const
{
    *out = Entry();
    if (i >= entryCount())
        return false;
    const qint64 at = 8 + 8 * qint64(i);
    out->key = read32(m_image, at);
    // The text area starts after the claimed number of entries, not the clipped one. With 2
    // entries and offset 5 the record is at 12 + 16 + 5 = 33. The sum is 64-bit, so large file
    // values cannot wrap past the checks below.
    const qint64 pos = 12 + 8 * qint64(m_keyCount) + read32(m_image, at + 4);
    // The length word must lie inside the image before it is read.
    if (pos + 2 > m_image.size())
        return false;
    const qint64 length = read16(m_image, pos);
    if (pos + 2 + length > m_image.size())
        return false;
    out->text = m_image.mid(pos + 2, length);
    return true;
}

bool HelpFile::find(uint32_t key, QByteArray *text) const
{
    const uint32_t n = entryCount();
    for (uint32_t i = 0; i < n; ++i) {
        // Comparing the key alone avoids copying the text of every entry passed over.
        if (read32(m_image, 8 + 8 * qint64(i)) != key)
            continue;
        Entry e;
        if (!entry(i, &e))
            return false;
        *text = e.text;
        return true;
    }
    return false;
}

QByteArray HelpFile::build(uint32_t version, const QList<Entry> &entries)
{
    QByteArray image;
    QByteArray text;
    append32(image, version);
    append32(image, uint32_t(entries.size()));
    for (const Entry &e : entries) {
        append32(image, e.key);
        // The offset is taken before the record is appended, so the first one is 0.
        append32(image, uint32_t(text.size()));
        // The length field has 16 bits; longer text is cut to 65535 bytes.
        const QByteArray body = e.text.left(0xFFFF);
        append16(text, uint16_t(body.size()));
        text.append(body);
    }
    // Fills the unused 4 bytes that entry() skips by counting from 12 instead of 8.
    append32(image, 0);
    image.append(text);
    return image;
}

namespace {
std::unique_ptr<HelpFile> g_help;
}

bool LoadHelpFile(const QString &path, uint32_t version, bool quiet)
{
    // Dropped first, so every failure below leaves no help file open.
    g_help.reset();
    QByteArray bytes;
    if (!ReadWholeDataFile(path, quiet, &bytes))
        return false;
    auto help = std::make_unique<HelpFile>(bytes);
    if (help->version() != version) {
        const QString text =
            QStringLiteral("The version of the messagefile (%1; version %2) does not correspond "
                           "to the applicationversion (%3)!")
                .arg(path, VersionToString(int32_t(help->version())),
                     VersionToString(int32_t(version)));
        Prompt::current().messageBox(text, MsgBox::Help | MsgBox::IconError, 2);
        return false;
    }
    g_help = std::move(help);
    return true;
}

bool GetHelpText(uint32_t key, uint32_t anchor, QString &text)
{
    QByteArray page;
    if (!g_help || !g_help->find(key, &page))
        return false;
    text = Win1252::decode(page);
    // Page "intro" with anchor 7 gives "intro#7".
    if (anchor != 0)
        text += QLatin1Char('#') + QString::number(anchor);
    return true;
}

bool IsHelpFileOpen()
{
    return g_help != nullptr;
}

void CloseHelpFile()
{
    g_help.reset();
}
