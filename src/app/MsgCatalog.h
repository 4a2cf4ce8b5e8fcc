#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// The byte layout of the message catalogue "DictMsg.en", for the reader and for
// the tool that writes it. All integers are little-endian.
//
//   0        version (the program's data-format version)
//   4        message count (written for tools; readers ignore it)
//   8        index entry of message 1 (offset of its record in the text area, 0)
//   12       index entries of messages 2..N, all non-zero
//   4N + 8   0, the end of the index
//   4N + 12  text area
//
// A record is a WORD L (its length, these two bytes included), L - 3 bytes of
// Windows-1252 text and the type byte.
//
// The image is held whole in memory and every offset and length read from it is
// checked, so a damaged file gives empty messages, never a read past its end.
class MsgCatalog
{
public:
    enum Type : uint8_t {
        Success = 0,
        Info = 1,
        Warning = 2,
        Error = 3
    };

    struct Record
    {
        QByteArray text; // Windows-1252, "\\n" pairs and "%s" as written
        uint8_t type = Error;
    };

    MsgCatalog() = default;
    explicit MsgCatalog(const QByteArray &image);

    // The version, 0 when the image is too short to hold one.
    uint32_t version() const { return m_version; }
    // N, counted from the index as the file defines it; 0 for an image too short
    // to hold the entry of message 1.
    uint32_t count() const { return m_count; }

    // Message n (1 <= n <= count()). False for a number outside the catalogue or
    // a record that does not lie whole inside the image (out gets an empty text
    // and type Error then).
    bool record(uint32_t n, Record *out) const;

    // The image of a catalogue holding the records as messages 1, 2, ...
    // Records whose text is longer than a record can hold are cut.
    static QByteArray build(uint32_t version, const QList<Record> &records);
    // The longest text a record holds.
    static constexpr int kMaxTextLength = 0xFFFF - 3;

private:
    QByteArray m_image;
    uint32_t m_version = 0;
    uint32_t m_count = 0;
};
