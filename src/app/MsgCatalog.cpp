/*
 * Reads and builds the message catalogue image. The constructor finds the message count by walking
 * the index, and record() needs that count to locate the text area.
 */
#include "MsgCatalog.h"

#include "LittleEndian.h"

using LittleEndian::append16;
using LittleEndian::append32;
using LittleEndian::read16;
using LittleEndian::read32;

MsgCatalog::MsgCatalog(const QByteArray &image) : m_image(image)
{
    const qint64 size = m_image.size();
    if (size >= 4)
        m_version = read32(m_image, 0);
    // The entry of message 1 (offset 8) is taken without a look; then every
    // non-zero entry up to the terminating 0 is another message.
    if (size < 12)
        return;
    m_count = 1;
    // Entries 0, 9, 0 give 2 messages. Without a terminating 0 the walk stops at the end of the
    // image.
    for (qint64 pos = 12; pos + 4 <= size && read32(m_image, pos) != 0; pos += 4)
        ++m_count;
}

bool MsgCatalog::record(uint32_t n, Record *out) const
{
    *out = Record();
    if (n < 1 || n > m_count)
        return false;
    const qint64 size = m_image.size();
    const qint64 entryPos = 4 * qint64(n) + 4;
    if (entryPos + 4 > size)
        return false;
    // With 2 messages the text area starts at 4 * 2 + 12 = 20.
    const qint64 pos = qint64(read32(m_image, entryPos)) + 4 * qint64(m_count) + 12;
    if (pos + 2 > size)
        return false;
    const qint64 length = read16(m_image, pos);
    // The length covers its own 2 bytes and the type byte, so less than 3 is damage; "ab" is
    // stored with length 5.
    if (length < 3 || pos + length > size)
        return false;
    out->text = m_image.mid(pos + 2, length - 3);
    out->type = uint8_t(m_image.at(pos + length - 1));
    return true;
}

QByteArray MsgCatalog::build(uint32_t version, const QList<Record> &records)
{
    QByteArray index;
    QByteArray text;
    for (const Record &r : records) {
        // Each record takes at least 3 bytes, so every offset after the first is non-zero and
        // cannot end the index early.
        append32(index, uint32_t(text.size()));
        const QByteArray body = r.text.left(kMaxTextLength);
        append16(text, uint16_t(body.size() + 3));
        text.append(body);
        text.append(char(r.type));
    }
    if (records.isEmpty())
        append32(index, 0); // the entry of message 1 is always there
    QByteArray image;
    append32(image, version);
    append32(image, uint32_t(records.size()));
    image.append(index);
    append32(image, 0);
    image.append(text);
    return image;
}
